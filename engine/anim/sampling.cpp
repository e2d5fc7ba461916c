/*
 * Turns a clip and a time into bone matrices in stages: tracks are bound to bone indices, sampled
 * over a rest pose to give local poses, and then chained from parent to child into model matrices.
 * Skin matrices are a further step on those. Poses and matrices are plain arrays indexed by bone,
 * so the skeleton's bone order has to stay the same through all stages.
 */
#include "engine/anim/sampling.h"

#include <algorithm>

namespace sk {

ClipBinding ClipBinding::Bind(const Skeleton& skeleton, const AnimationClip& clip) {
    ClipBinding b;
    // The binding keeps a bare pointer and indexes trackBone by track position, so the clip must
    // outlive it and keep its track list unchanged.
    b.clip = &clip;
    b.trackBone.resize(clip.tracks.size(), -1);
    b.mask.assign(skeleton.bones.size(), 0);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const BoneTrack& t = clip.tracks[i];
        const int bone = skeleton.IndexOf(t.path);
        b.trackBone[i] = bone;
        if (bone < 0) continue;
        // Bits are or-ed in, so several tracks naming the same bone add up their channels.
        if (!t.position.empty()) b.mask[bone] |= ChannelPosition;
        if (!t.rotation.empty()) b.mask[bone] |= ChannelRotation;
        if (!t.scale.empty()) b.mask[bone] |= ChannelScale;
    }
    return b;
}

float ClipTime(const AnimationClip& clip, float time, bool loop) {
    // For a clip of length 2, time 5 gives 1 when looping and 2 when clamped. Looping at exactly 2
    // gives 0, the start of the next pass.
    return WrapTime(time, 0, clip.length, loop ? WrapMode::Loop : WrapMode::Clamp);
}

void ApplyClip(const ClipBinding& binding, float time, bool loop, float weight,
               std::vector<BonePose>& pose) {
    if (!binding.clip || weight <= 0) return;
    const AnimationClip& clip = *binding.clip;
    const float t = ClipTime(clip, time, loop);
    const int nBones = static_cast<int>(pose.size());
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const int bone = binding.trackBone[i];
        // Skips tracks without a bone, and bones beyond the end of a pose shorter than the
        // skeleton.
        if (bone < 0 || bone >= nBones) continue;
        const BoneTrack& track = clip.tracks[i];
        BonePose& p = pose[bone];
        if (weight >= 1) {
            // The bone's present value goes in as the fallback, which is how a channel without
            // keys keeps what the pose already held.
            p.position = SampleKeys(track.position, t, track.interpolation, p.position);
            p.rotation = SampleKeys(track.rotation, t, track.interpolation, p.rotation);
            p.scale = SampleKeys(track.scale, t, track.interpolation, p.scale);
        } else {
            BonePose s;
            s.position = SampleKeys(track.position, t, track.interpolation, p.position);
            s.rotation = SampleKeys(track.rotation, t, track.interpolation, p.rotation);
            s.scale = SampleKeys(track.scale, t, track.interpolation, p.scale);
            // Weight moves the pose from its present value towards the sample: position 2, sample
            // 6 and weight 0.25 give 3. Layered calls therefore depend on their order.
            p = BonePose::Blend(p, s, weight);
        }
    }
}

void SampleLocalPose(const Skeleton& skeleton, const ClipBinding& binding, float time, bool loop,
                     std::vector<BonePose>& out) {
    // The rest pose must be filled in first, because ApplyClip works on top of the pose it is
    // given and takes its size from it.
    skeleton.RestPose(out);
    ApplyClip(binding, time, loop, 1, out);
}

void SampleLocalPose(const Skeleton& skeleton, const AnimationClip& clip, float time, bool loop,
                     std::vector<BonePose>& out) {
    SampleLocalPose(skeleton, ClipBinding::Bind(skeleton, clip), time, loop, out);
}

void ComputeModelMatrices(const Skeleton& skeleton, const std::vector<BonePose>& local,
                          std::vector<Mat4>& out) {
    const size_t n = std::min(skeleton.bones.size(), local.size());
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int parent = skeleton.bones[i].parent;
        const Mat4 m = local[i].Matrix();
        // Reads the parent's finished matrix, so a parent's index must be lower than its child's.
        // Unrotated and unscaled, a parent at x = 1 and a child at local x = 2 put the child at x
        // = 3.
        out[i] = parent >= 0 ? out[parent] * m : m;
    }
}

void ComputeSkinMatrices(const Skeleton& skeleton, const std::vector<Mat4>& model,
                         std::vector<Mat4>& out) {
    std::vector<Mat4> bind;
    skeleton.RestModelMatrices(bind);
    const size_t n = std::min(bind.size(), model.size());
    out.resize(n);
    // The inverse takes a vertex from its rest place into bone space and the model matrix takes it
    // to the posed place, so a skeleton in its rest pose yields identity up to rounding.
    for (size_t i = 0; i < n; ++i) out[i] = model[i] * glm::inverse(bind[i]);
}

void SampleBoneMatrices(const Skeleton& skeleton, const AnimationClip& clip, float time, bool loop,
                        std::vector<Mat4>& out) {
    std::vector<BonePose> local;
    SampleLocalPose(skeleton, clip, time, loop, local);
    ComputeModelMatrices(skeleton, local, out);
}

}  // namespace sk
