// A character's plain standing picture, and the base of its appearing and disappearing
// transitions.
#pragma once

namespace halvenne {

// A part draws the picture of its slot standing on the bottom edge (y 600), centred on the
// slot's x and sized by the shared character scale. The picture belongs to the picture cache;
// screens a variant makes for itself belong to that variant. Variants count 30 updates a
// second; once finished each draws what its transition ends on.
class PartsADVCharacter {
  public:
    PartsADVCharacter(int picture, int pictureWidth, int pictureHeight, int x);
    virtual ~PartsADVCharacter() = default;
    PartsADVCharacter(const PartsADVCharacter&) = delete;
    PartsADVCharacter& operator=(const PartsADVCharacter&) = delete;

    // One update. The plain picture is finished on its first one.
    virtual void Update();
    virtual void Draw();
    void SetFinished(bool value) { finished = value; }
    // Draws again whatever screen the part keeps (after a graphics reset).
    virtual void RestoreGraphics() {}

    int picture;
    bool finished = false;
    int pictureHeight;
    int pictureWidth;
    int x;
    int bottomY = 600;

  protected:
    // A picture of this part's size at the slot's place, in blend mode 17 at the level; the
    // caller's blend mode and level are kept.
    void DrawAtLevel(int handle, int level) const;
    // A new screen of the picture's size holding its black shape; -1 when it cannot be made.
    int MakeSilhouetteScreen() const;
    // Clears the screen and draws the picture's black shape into it again.
    void RenderSilhouette(int screen) const;
};

// A duration in seconds as the transitions take it: never below a thousandth of a second.
float TransitionSeconds(float seconds);

}  // namespace halvenne
