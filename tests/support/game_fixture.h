// The fixture for game tests: a fresh runtime as RuntimeFixture gives, with the singleton
// bases' static state reset first, so that every test starts as a fresh process would.
#pragma once

#include "game/core/singleton.h"
#include "support/runtime_fixture.h"

namespace sk::test {

class GameFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        game::SingletonStatics::ResetAll();
        RuntimeFixture::SetUp();
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        game::SingletonStatics::ResetAll();
    }
};

}  // namespace sk::test
