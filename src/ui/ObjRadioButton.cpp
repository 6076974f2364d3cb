// Radio groups, the radio button's press and its look.
#include "ui/ObjRadioButton.h"

#include <algorithm>

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "ui/ButtonFace.h"
#include "ui/MenuEvent.h"
#include "ui/ObjCheckBox.h"

namespace halvenne {

namespace {

constexpr FontId kFont = 15;

}  // namespace

ObjRadioButton::ObjRadioButton(int id, int x, int y, const std::u16string& label, bool first,
                               AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + kWidth, y + kHeight, kEventDecided, owner, enabled), label(label) {
    decideSound = GetCachedSound("data/se/move.wav");
    hoverSound = decideSound;
    picture = GetCachedImage("data/img/configcheckbox.png");
    font = GetFontHandle(kFont);
    // The width is thrown away; the row drawing needs only the label's height.
    int w = 0;
    gamelib::GetStringSize(label, font, &w, &labelHeight);
    if (first) {
        checked = true;
        leader = this;
        members.push_back(this);
    }
}

ObjRadioButton::~ObjRadioButton() {
    // A member that goes first leaves its leader's list.
    if (leader && leader != this) {
        auto& list = leader->members;
        // Removes every entry of this button, although AddMember never lets a duplicate in.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// Duplicates are ignored, so joining the same button twice leaves one entry.
void ObjRadioButton::AddMember(ObjRadioButton* button) {
    if (std::find(members.begin(), members.end(), button) == members.end())
        members.push_back(button);
}

void ObjRadioButton::JoinGroup(ObjRadioButton& other) {
    // A button with no leader becomes its own leader before it gathers members.
    if (leader == nullptr) leader = this;
    if (leader != this) {
        // Only a leader gathers members: the other joins the group this button is in.
        leader->JoinGroup(other);
        return;
    }
    AddMember(this);
    // Clears other's list only when other led a group and is not this button. That way
    // JoinGroup(*this) keeps the list.
    if (other.leader == &other && &other != this) other.members.clear();
    other.leader = this;
    // For example, with A first and B not first, A.JoinGroup(B) gives A the list [A, B]. A later
    // B.JoinGroup(C) is passed on to A, giving [A, B, C].
    AddMember(&other);
}

void ObjRadioButton::Check() {
    // A button with no leader unchecks no one else; it only sets its own flag.
    if (leader)
        for (ObjRadioButton* m : leader->members) m->checked = false;
    checked = true;
}

void ObjRadioButton::Update() {
    // The group changes only on the update where the base update returns true.
    if (UpdateWithSounds(*this, hoverSound, decideSound)) Check();
}

void ObjRadioButton::Draw() {
    DrawConfigCheckRow(*this, kColumn, checked, picture, label, labelHeight, font);
}

}  // namespace halvenne
