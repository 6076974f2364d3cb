// The line editor behind the name field, and the editing keys read from keysyms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/LineEditor.h"
#include "gamelib/Input.h"
#include "platform/InputMethod.h"

namespace halvenne {
namespace {

using platform::EditKey;
using platform::EditKeyPress;

// Each case builds a fresh editor with 10, sets the start text, runs one edit and then checks the
// text, the caret and both selection ends. A selection of -1, -1 means no selection is expected.
TEST(LineEditor, EditingCases) {
    struct Case {
        const char* name;
        std::u16string start;
        std::function<void(LineEditor&)> edit;
        std::u16string text;
        int cursor;
        int selStart, selEnd;
    };
    // keys turns a list of presses into an edit that applies them in order, so a case can be
    // written as a key sequence.
    auto keys = [](std::vector<EditKeyPress> presses) {
        return [presses](LineEditor& e) {
            for (const EditKeyPress& p : presses) e.ApplyEditKey(p);
        };
    };
    // SetText leaves the caret at the end, as "typing at the end" shows with caret 3. The caret
    // counts characters: one Left over two surrogate pairs lands at 1, and nine letters plus one
    // kept pair give caret 10 over eleven UTF-16 units. In "shift extends a selection", two
    // shifted Lefts from 4 give the selection (4, 2): the anchor first, then the caret's side.
    const Case cases[] = {
        {"typing at the end", u"ab", [](LineEditor& e) { e.Insert(u"c"); }, u"abc", 3, -1, -1},
        {"what does not fit is left out", u"abcdefgh", [](LineEditor& e) { e.Insert(u"XYZ"); },
         u"abcdefghXY", 10, -1, -1},
        {"a pair that does not fit stays whole", u"abcdefghi",
         [](LineEditor& e) { e.Insert(u"😀"); }, u"abcdefghi😀", 10, -1, -1},
        {"controls and separators dropped", u"",
         [](LineEditor& e) { e.Insert(u"a\tb\r\nc\u0085d\u2028e\u2029f\u007F"); }, u"abcdef", 6, -1,
         -1},
        {"a lone half of a pair becomes a replacement character", u"",
         [](LineEditor& e) { e.Insert(std::u16string(1, char16_t(0xD83D)) + u"x"); }, u"\uFFFDx", 2,
         -1, -1},
        {"the caret counts characters, not units", u"😀😀", keys({{EditKey::Left, false}}), u"😀😀", 1,
         -1, -1},
        {"backspace before the caret", u"abc",
         keys({{EditKey::Left, false}, {EditKey::Backspace, false}}), u"ac", 1, -1, -1},
        {"delete after the caret", u"abc", keys({{EditKey::Home, false}, {EditKey::Delete, false}}),
         u"bc", 0, -1, -1},
        {"shift extends a selection", u"abcd", keys({{EditKey::Left, true}, {EditKey::Left, true}}),
         u"abcd", 2, 4, 2},
        {"typing replaces the selection", u"abcd",
         [](LineEditor& e) {
             // Shift+Home from the end selects all four letters, so the Insert that follows
             // replaces them with one character.
             e.ApplyEditKey({EditKey::Home, true});
             e.Insert(u"X");
         },
         u"X", 1, -1, -1},
        {"select all and delete", u"abcd",
         keys({{EditKey::SelectAll, false}, {EditKey::Backspace, false}}), u"", 0, -1, -1},
        {"an arrow ends a selection at its side", u"abcd",
         keys({{EditKey::SelectAll, false}, {EditKey::Left, false}}), u"abcd", 0, -1, -1},
        {"the caret stays inside", u"ab",
         keys({{EditKey::Right, false}, {EditKey::Home, false}, {EditKey::Left, false}}), u"ab", 0,
         -1, -1},
    };
    // SCOPED_TRACE labels any failure with the case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineEditor editor(10);
        editor.SetText(c.start);
        c.edit(editor);
        EXPECT_TRUE(editor.Text() == c.text);
        EXPECT_EQ(editor.Cursor(), c.cursor);
        // a and b start at 0, so a GetSelection that wrote nothing would fail against the -1
        // expected for no selection.
        int a = 0, b = 0;
        editor.GetSelection(&a, &b);
        EXPECT_EQ(a, c.selStart);
        EXPECT_EQ(b, c.selEnd);
    }
}

// Activating b takes the active state from a, and Active() then returns b.
TEST(LineEditor, OneEditorIsActiveAtATime) {
    LineEditor a(10), b(10);
    a.Activate();
    EXPECT_TRUE(a.IsActive());
    b.Activate();
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(LineEditor::Active(), &b);
    {
        // gone is activated inside its own scope, so its destructor runs while it is the active
        // editor; afterwards Active() is null and b is not restored.
        LineEditor gone(10);
        gone.Activate();
    }
    // A freed editor is no longer the active one.
    EXPECT_EQ(LineEditor::Active(), nullptr);
}

// Each row gives a keysym and modifiers, whether EditKeyOfKeysym must accept it, and if so the key
// and whether the press carries shift. The rejected rows cover a plain letter, a shift-only
// letter, space and keys that are not editing keys. Their key and extends columns are never read.
TEST(LineEditor, EveryEditingKeysymAndOnlyThose) {
    const uint32_t shift = gamelib::kTextModShift, control = gamelib::kTextModControl;
    struct Row {
        uint32_t keysym, modifiers;
        bool edits;
        EditKey key;
        bool extends;
    };
    // Control+Shift with the uppercase letter still maps to SelectAll, with shift set on the
    // press.
    const Row rows[] = {
        {0xFF51, 0, true, EditKey::Left, false},
        {0xFF96, shift, true, EditKey::Left, true},
        {0xFF53, 0, true, EditKey::Right, false},
        {0xFF98, 0, true, EditKey::Right, false},
        {0xFF50, shift, true, EditKey::Home, true},
        {0xFF95, 0, true, EditKey::Home, false},
        {0xFF57, 0, true, EditKey::End, false},
        {0xFF9C, 0, true, EditKey::End, false},
        {0xFF08, 0, true, EditKey::Backspace, false},
        {0xFFFF, 0, true, EditKey::Delete, false},
        {0xFF9F, 0, true, EditKey::Delete, false},
        {'a', control, true, EditKey::SelectAll, false},
        {'A', control | shift, true, EditKey::SelectAll, true},
        {'v', control, true, EditKey::Paste, false},
        {'a', 0, false, EditKey::Left, false},
        {'v', shift, false, EditKey::Left, false},
        {0xFF0D, 0, false, EditKey::Left, false},
        {0xFF1B, 0, false, EditKey::Left, false},
        {0xFF52, 0, false, EditKey::Left, false},
        {' ', 0, false, EditKey::Left, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keysym);
        EditKeyPress press;
        // ASSERT_EQ stops at the first row whose accept or reject answer differs, since press then
        // holds nothing to compare.
        ASSERT_EQ(platform::EditKeyOfKeysym(r.keysym, r.modifiers, &press), r.edits);
        if (!r.edits) continue;
        EXPECT_EQ(press.key, r.key);
        EXPECT_EQ(press.shift, r.extends);
    }
}

}  // namespace
}  // namespace halvenne
