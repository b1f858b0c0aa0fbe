// Registers the camera rig's behaviours (rig, main-camera handle, switcher, slow motion)
// for data files.
#pragma once

void registerCameraGameTypes();
