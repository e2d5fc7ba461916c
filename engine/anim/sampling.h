// Sampling a clip on a skeleton without touching scene objects: the path the animator takes
// every frame and the one the crowd renderer's baker takes at load time, so both give the
// same pose for the same clip and time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/skeleton.h"

namespace sk {

// A clip's tracks resolved once against a skeleton: which bone each track drives and which
// channels of each bone the clip touches. Tracks naming no bone of the skeleton are dropped.
struct ClipBinding {
    const AnimationClip* clip = nullptr;
    std::vector<int> trackBone;   // per clip track: bone index or -1
    std::vector<uint8_t> mask;    // per bone: Channel bits the clip touches

    static ClipBinding Bind(const Skeleton& skeleton, const AnimationClip& clip);
};

// Clip time for playback time `time`: wrapped into [0, length] when `loop`, else clamped.
float ClipTime(const AnimationClip& clip, float time, bool loop);

// Local poses of every bone at `time` (wrapped by `loop`); channels the clip does not touch
// keep the skeleton's rest pose. `out` is resized to the bone count.
void SampleLocalPose(const Skeleton& skeleton, const AnimationClip& clip, float time, bool loop,
                     std::vector<BonePose>& out);
void SampleLocalPose(const Skeleton& skeleton, const ClipBinding& binding, float time, bool loop,
                     std::vector<BonePose>& out);
// Overwrites only the channels the clip touches, blending them in by `weight` (1 = replace).
void ApplyClip(const ClipBinding& binding, float time, bool loop, float weight,
               std::vector<BonePose>& pose);

// Bone-to-root matrices from local poses (parents before children).
void ComputeModelMatrices(const Skeleton& skeleton, const std::vector<BonePose>& local,
                          std::vector<Mat4>& out);
// Skinning matrices: model matrix × inverse bind (rest) matrix, per bone.
void ComputeSkinMatrices(const Skeleton& skeleton, const std::vector<Mat4>& model,
                         std::vector<Mat4>& out);
// Shorthand: SampleLocalPose then ComputeModelMatrices.
void SampleBoneMatrices(const Skeleton& skeleton, const AnimationClip& clip, float time, bool loop,
                        std::vector<Mat4>& out);

}  // namespace sk
