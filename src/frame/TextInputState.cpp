// Typing into the active line editor through the input method, and the field's key presses.
#include "frame/TextInputState.h"

#include "frame/Globals.h"
#include <algorithm>

#include "frame/LineEditor.h"

namespace halvenne {
namespace {

constexpr platform::NavigateKey kKeys[kPendingKeyCount] = {
    platform::NavigateKey::Enter, platform::NavigateKey::Left, platform::NavigateKey::Right,
    platform::NavigateKey::Space, platform::NavigateKey::Up,   platform::NavigateKey::Down};
// As many presses as a send buffer of 1000 key records holds, a press and a release each.
constexpr int kMaxPresses = 500;

}  // namespace

TextInputState::TextInputState() = default;

TextInputState::~TextInputState() {
    if (typingActive) LineEditor::DeactivateAll();
}

int TextInputState::PendingTotal() const {
    int total = 0;
    for (int n : pendingKeys) total += n;
    return total;
}

void TextInputState::SendPendingKeys() {
    int room = kMaxPresses;
    for (int k = 0; k < kPendingKeyCount; ++k) {
        const int n = std::min(std::max(pendingKeys[k], 0), room);
        pendingKeys[k] = 0;
        if (n == 0) continue;
        room -= n;
        if (source) source->Navigate(kKeys[k], n);
    }
}

void TextInputState::DropPendingKeys() {
    for (int& n : pendingKeys) n = 0;
}

void TextInputState::StartTyping(LineEditor& editor) {
    editor.Activate();
    typingActive = 1;
    if (source && !source->IsActive()) source->SetActive(true);
}

void TextInputState::StopTyping() {
    LineEditor::DeactivateAll();
    typingActive = 0;
    DropPendingKeys();
    if (source && source->IsActive()) source->SetActive(false);
}

void TextInputState::Update() {
    if (!source) return;
    source->Update();
    LineEditor* editor = LineEditor::Active();
    // In the order typed, however many came in one update: Ctrl+A and a name typed over it
    // replace the name; letters then Home put the caret before them.
    const std::vector<platform::Typed> typed = source->TakeTyped();
    if (!editor) return;
    for (const platform::Typed& piece : typed) {
        if (piece.IsKey())
            editor->ApplyEditKey(piece.key);
        else
            editor->Insert(piece.text);
    }
}

const platform::Composition* TextInputState::Composition() const {
    if (!source || !typingActive || !source->IsComposing()) return nullptr;
    return &source->GetComposition();
}

bool ImeComposing() {
    return g_textInputState && g_textInputState->Composition() != nullptr;
}

}  // namespace halvenne
