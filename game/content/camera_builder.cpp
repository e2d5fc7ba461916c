#include "game/content/camera_builder.h"

#include "engine/render/camera.h"
#include "game/stage/camera_controller.h"

namespace sk::game {

GameObject* BuildStageCamera(GameObject& root, const StageDef& def, const Vec4& skyTop, const Vec4& skyBottom,
                             GameObject* target) {
    GameObject* cam = root.scene().CreateObject("StageCamera", &root.transform());
    cam->transform().SetLocalPositionAndRotation(def.cameraPosition, Math::Euler(def.cameraEuler));
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = def.cameraFov;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 300;
    camera->skyTop = skyTop;
    camera->skyBottom = skyBottom;

    auto* rig = cam->AddComponent<CameraController>();
    rig->target = target;
    // The play framing is where the stage file puts the camera; the zoom closes in on the
    // launcher by two fifths of that offset.
    const Vec3 offset = target ? def.cameraPosition - def.launcherPivot : Vec3(0);
    rig->distance = offset;
    rig->distanceZoom = offset * 0.6f;
    rig->distanceZoomOut = offset * 1.2f;
    rig->range = Vec2(12, 20);
    rig->shakeAmount = 0.35f;
    cam->AddComponent<CameraSetting>();
    return cam;
}

}  // namespace sk::game
