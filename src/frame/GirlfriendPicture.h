// Composes the girlfriend's picture from her six part sheets: the body layer (hair behind the
// body, 480x610) and the face layer (nose, mouth, front hair, eyes, 480x311).
#pragma once

#include "gamelib/UniqueHandle.h"

namespace halvenne {

constexpr int kGirlfriendBodyWidth = 480;
constexpr int kGirlfriendBodyHeight = 610;
constexpr int kGirlfriendFaceWidth = 480;
constexpr int kGirlfriendFaceHeight = 311;

// The names her composed pictures are registered under while a date goes on: body, face, and
// the photo's face with her own front hair.
inline constexpr char16_t kHerBodyKey[] = u"OBJGIRLFRIENDIMAGE";
inline constexpr char16_t kHerFaceKey[] = u"OBJGIRLFRIENDEXPIMAGE";
inline constexpr char16_t kHerPhotoFaceKey[] = u"OBJGIRLFRIENDPSEXPIMAGE";

// Each part index is clamped to its sheet's frames (-1, an unchosen part, gives frame 0).
// The routines paint over whatever the screen holds with the caller's blend mode and
// brightness, and leave the draw target as they found it. The sheets are read for each call
// and released again: they are not cached.

// A new off-screen with alpha holding the body layer; empty when it cannot be made.
gamelib::ScreenHandle ComposeGirlfriendBody(int hair, int body);
// A new off-screen with alpha holding the face layer; empty on failure.
gamelib::ScreenHandle ComposeGirlfriendFace(int nose, int mouth, int frontHair, int eye);
// The same layers drawn into an existing off-screen (to re-render after a graphics reset).
void DrawGirlfriendBody(int hair, int body, gamelib::ScreenRef screen);
void DrawGirlfriendFace(int nose, int mouth, int frontHair, int eye, gamelib::ScreenRef screen);

}  // namespace halvenne
