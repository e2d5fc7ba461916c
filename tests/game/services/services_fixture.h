// Fixture for the ad and analytics wrappers: fresh SDK stand-ins, the platform pointed at a
// scratch data folder, and the analytics lines read back.
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/ad_sdk.h"
#include "engine/platform/analytics_sdk.h"
#include "game/data/data_fixture.h"

namespace sk::test {

class ServicesFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        AdSdk::Instance().Reset();
        AnalyticsSdk::Instance().Reset();
        AttributionSdk::Instance().Reset();
        SocialSdk::Instance().Reset();
    }
    void TearDown() override {
        AdSdk::Instance().Reset();
        AnalyticsSdk::Instance().Reset();
        DataFixture::TearDown();
    }
    // The analytics lines written so far, without their time stamps.
    std::vector<std::string> AnalyticsLines() {
        std::vector<std::string> out;
        std::ifstream in(AnalyticsSdk::Instance().OutputPath());
        for (std::string l; std::getline(in, l);) {
            auto j = nlohmann::ordered_json::parse(l);
            EXPECT_TRUE(j["t"].is_number_integer());
            j.erase("t");
            out.push_back(j.dump());
        }
        return out;
    }
};

}  // namespace sk::test
