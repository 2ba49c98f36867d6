#pragma once

// What an action does, in a word or two, for the author's console.
enum class ActionKind { Scene, SecondScene, Overlay, Distortion, Blur, Blend, Camera, Animation, Object, Other };
ActionKind KindOfAction(int action);
const char* ActionKindName(ActionKind kind);
// A short name for action `action` ("cut to scene 2", "flash 8"); "-" for numbers outside the table.
const char* ActionName(int action);
