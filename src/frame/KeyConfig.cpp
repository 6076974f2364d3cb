// The keyboard keys and pad buttons assigned to the game's actions, with their file
// "user/keypad.ini".
#include "frame/KeyConfig.h"

#include "frame/TextRoutines.h"
#include "platform/SafeReplace.h"

namespace halvenne {
namespace {

// A key as it starts a line, with the action it binds. Lines are matched by prefix and the first
// entry that matches wins, so "Enter2 = 57" would be read as Enter if "Enter" came first.
struct KeyName {
    const char16_t* key;
    KeyAction action;
};

// The keyboard keys, longer names before the shorter ones they begin with.
const KeyName kKeySectionKeys[] = {
    {u"Enter2", KeyAction::Enter2},
    {u"Enter", KeyAction::Enter},
    {u"Cansel2", KeyAction::Cansel2},
    {u"Cansel", KeyAction::Cansel},
    {u"Highspeed2", KeyAction::Highspeed2},
    {u"Highspeed", KeyAction::Highspeed},
    {u"Auto", KeyAction::Auto},
    {u"Skip", KeyAction::Skip},
    {u"Backlog", KeyAction::Backlog},
    {u"Hide", KeyAction::Hide},
    {u"System", KeyAction::System},
};

const KeyName kPadSectionKeys[] = {
    {u"Enter", KeyAction::Enter},         {u"Cansel", KeyAction::Cansel},
    {u"Highspeed", KeyAction::Highspeed}, {u"Auto", KeyAction::Auto},
    {u"Skip", KeyAction::Skip},           {u"Backlog", KeyAction::Backlog},
    {u"System", KeyAction::System},
};

const std::u16string kInstanceKey = u"InstanceNameBuffer";
const std::u16string kProductKey = u"ProductNameBuffer";

// When text is shorter than prefix, the compare sees fewer characters and returns false; an empty
// prefix matches every text.
bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether the bytes hold any line at all, a byte-order mark aside.
bool HasLines(const std::string& bytes) {
    // The UTF-8 mark is three bytes. An empty file, or one holding only the mark, has no lines, so
    // reading no key from it is no rejection; a single line break already counts as a line.
    return bytes.size() > (bytes.compare(0, 3, kUtf8Bom) == 0 ? 3u : 0u);
}

// A device name as written after "= ": everything after the first "=" of the line as it
// stands, less one blank, so a name that holds "= " itself reads back unchanged.
std::u16string NameValue(const std::u16string& rawLine) {
    // Taken from the raw line because Parse's normalized line has lost the blanks around every
    // "=": for "InstanceNameBuffer = Pad = 2" this gives "Pad = 2", where the normalized line
    // would give "Pad=2".
    size_t equals = rawLine.find(u'=');
    if (equals == std::u16string::npos) return rawLine;
    std::u16string value = rawLine.substr(equals + 1);
    if (!value.empty() && value[0] == u' ') value.erase(0, 1);
    return value;
}

}  // namespace

// The keyboard defaults come first, so keys missing from the file keep them; pad sets exist only
// where the file lists them.
KeyConfig::KeyConfig(std::string baseFolder, const PadQueries& pads)
    : baseFolder_(std::move(baseFolder)), padQueries_(pads) {
    SetDefaultKeyboard();
    if (!platform::FileExists(FilePath())) return;
    std::string bytes;
    // A read that fails, such as one larger than kMaxPlayerFileBytes, rejects the file without
    // parsing it.
    if (!platform::ReadWholeFile(FilePath(), &bytes, platform::kMaxPlayerFileBytes)) {
        rejectedOnLoad_ = true;
    } else if (Parse(bytes) == 0 && HasLines(bytes)) {
        // A file with lines but not one key the game knows is not the game's.
        rejectedOnLoad_ = true;
    }
    // Past this point the flag stays true only when setting the file aside failed; Save then tries
    // again before it writes over the file.
    if (!rejectedOnLoad_) return;
    // The player keeps the file the game could not take, and the game starts anew beside it.
    rejectedOnLoad_ =
        !platform::SetUnreadableFileAside(FilePath(), RejectedCopyPath(), &loadReport_);
}

std::string KeyConfig::FilePath() const {
    return baseFolder_ + "user/keypad.ini";
}
std::string KeyConfig::RejectedCopyPath() const {
    return baseFolder_ + "user/keypad.ini.bad";
}

// The new set carries the pad masks of KeyAssignSet's constructor, and each is overwritten below.
// Cansel2 stays unset, so Get and Serialize give 0 for it.
void KeyConfig::SetDefaultKeyboard() {
    keyboard = KeyAssignSet();
    keyboard[KeyAction::Enter] = 28;
    keyboard[KeyAction::Enter2] = 57;
    keyboard[KeyAction::Cansel] = 1;
    keyboard[KeyAction::Hide] = 45;
    keyboard[KeyAction::Highspeed] = 54;
    keyboard[KeyAction::Highspeed2] = 42;
    keyboard[KeyAction::Auto] = 30;
    keyboard[KeyAction::Skip] = 31;
    keyboard[KeyAction::Backlog] = 32;
    keyboard[KeyAction::System] = 44;
}

// Counts each line that bound a key or named a device. Header lines and ";" comments, which start
// with no key, count nothing.
int KeyConfig::Parse(const std::string& bytes) {
    int read = 0;
    bool inKeySection = false;
    bool inPadSection = false;
    // Lines one at a time: a damaged file of countless sections costs no more than its bytes.
    ForEachTextLine(bytes, true, [&](const std::u16string& raw) {
        // One blank on either side of "=" is dropped, so "Enter = 28", "Enter=28" and "Enter =28"
        // all become "Enter=28" before the prefix match.
        const std::u16string line = ReplaceAll(ReplaceAll(raw, u"= ", u"="), u" =", u"=");
        // Any bracket line ends the section before it, even a header this code does not know, so
        // the lines under an unknown header are skipped.
        if (StartsWith(line, u"[")) {
            inKeySection = false;
            inPadSection = false;
        }
        // The number after "PadSet" is not read: sets are appended in file order.
        if (StartsWith(line, u"[PadSet")) {
            // Sections past the most sets kept are passed over, their lines with them.
            if (pads.size() < kMaxPadSets) {
                pads.emplace_back();
                inPadSection = true;
            }
            return true;
        }
        // Each later "[KeySet" section writes over the keyboard set key by key.
        if (StartsWith(line, u"[KeySet")) {
            inKeySection = true;
            return true;
        }
        const size_t equals = line.find(u'=');
        const std::u16string value =
            equals == std::u16string::npos ? line : line.substr(equals + 1);
        if (inPadSection) {
            // This is never empty here, because inPadSection is set only right after an
            // emplace_back.
            KeyAssignSet& set = pads.back();
            if (StartsWith(line, kInstanceKey)) {
                set.instanceName = NameValue(raw);
                ++read;
                return true;
            }
            if (StartsWith(line, kProductKey)) {
                set.productName = NameValue(raw);
                ++read;
                return true;
            }
            // The first matching key wins, and the line counts as read whatever SafeStoi makes of
            // its value.
            for (const KeyName& k : kPadSectionKeys) {
                if (StartsWith(line, k.key)) {
                    set[k.action] = SafeStoi(value);
                    ++read;
                    break;
                }
            }
        } else if (inKeySection) {
            for (const KeyName& k : kKeySectionKeys) {
                if (StartsWith(line, k.key)) {
                    keyboard[k.action] = SafeStoi(value);
                    ++read;
                    break;
                }
            }
        }
        return true;
    });
    return read;
}

// Every key is written, an unbound one as 0 through Get, so a file saved and read back binds each
// action explicitly.
std::string KeyConfig::Serialize() const {
    std::string out = kUtf8Bom;
    auto line = [&](const std::u16string& text) {
        out += WideToUtf8(text);
        out += kLineEnd;
    };
    auto value = [&](const char16_t* key, int code) {
        line(std::u16string(key) + u" = " + Utf8ToWide(std::to_string(code)));
    };
    line(u"[KeySet]");
    line(u";キー配置");
    line(u";決定/テキスト送り");
    value(u"Enter", keyboard.Get(KeyAction::Enter));
    value(u"Enter2", keyboard.Get(KeyAction::Enter2));
    line(u";キャンセル");
    value(u"Cansel", keyboard.Get(KeyAction::Cansel));
    value(u"Cansel2", keyboard.Get(KeyAction::Cansel2));
    line(u";高速既読テキスト送り");
    value(u"Highspeed", keyboard.Get(KeyAction::Highspeed));
    value(u"Highspeed2", keyboard.Get(KeyAction::Highspeed2));
    line(u";オート");
    value(u"Auto", keyboard.Get(KeyAction::Auto));
    line(u";スキップ");
    value(u"Skip", keyboard.Get(KeyAction::Skip));
    line(u";バックログ");
    value(u"Backlog", keyboard.Get(KeyAction::Backlog));
    line(u";テキスト枠非表示");
    value(u"Hide", keyboard.Get(KeyAction::Hide));
    line(u";システムメニュー");
    value(u"System", keyboard.Get(KeyAction::System));
    // Sections are numbered from 1 in list order. Parse ignores the number, so the order alone
    // carries the sets across a save.
    int index = 1;
    for (const KeyAssignSet& set : pads) {
        line(u"[PadSet" + Utf8ToWide(std::to_string(index++)) + u"]");
        line(u";デバイス名");
        line(u"InstanceNameBuffer = " + CleanPadName(set.instanceName));
        line(u";製品名");
        line(u"ProductNameBuffer = " + CleanPadName(set.productName));
        line(u";ボタン配置");
        line(u";決定/テキスト送り");
        value(u"Enter", set.Get(KeyAction::Enter));
        line(u";キャンセル/テキスト枠非表示");
        value(u"Cansel", set.Get(KeyAction::Cansel));
        line(u";高速既読テキスト送り");
        value(u"Highspeed", set.Get(KeyAction::Highspeed));
        line(u";オート");
        value(u"Auto", set.Get(KeyAction::Auto));
        line(u";スキップ");
        value(u"Skip", set.Get(KeyAction::Skip));
        line(u";バックログ");
        value(u"Backlog", set.Get(KeyAction::Backlog));
        line(u";システムメニュー");
        value(u"System", set.Get(KeyAction::System));
    }
    return out;
}

// The steps run in order, each only if the ones before succeeded: make the folder, set aside a
// file rejected at start, then replace the file.
bool KeyConfig::Save() {
    std::string error;
    bool ok = platform::EnsureFolder(baseFolder_ + "user", &error);
    if (ok && rejectedOnLoad_) {
        // The old file could not be read, nor set aside at start; it must be before anything
        // is written in its place.
        ok = !platform::FileExists(FilePath()) ||
             platform::SetFileAside(FilePath(), RejectedCopyPath(), &error);
        // The flag is cleared only on success, so a failed Save tries again next time.
        if (ok) rejectedOnLoad_ = false;
    }
    if (ok) ok = platform::SafeReplaceFile(FilePath(), Serialize(), &error);
    lastSaveError_ = ok ? std::string() : error;
    return ok;
}

KeyAssignSet* KeyConfig::FindPad(const std::u16string& instanceName,
                                 const std::u16string& productName) {
    for (KeyAssignSet& set : pads) {
        if (set.instanceName == instanceName && set.productName == productName) return &set;
    }
    return nullptr;
}

// One shared default set, never modified, answers for no pad and for pad 0.
const KeyAssignSet& KeyConfig::GetPadSet(int padNumber) {
    static const KeyAssignSet defaults;
    if (padQueries_.Count() == 0 || padNumber == 0) return defaults;
    std::u16string instance, product;
    padQueries_.Names(padNumber, &instance, &product);
    if (KeyAssignSet* found = FindPad(instance, product)) return *found;
    return AddPad(instance, product);
}

void KeyConfig::SetPadButton(int pad, KeyAction action, int mask) {
    if (padQueries_.Count() == 0 || pad == 0) return;
    std::u16string instance, product;
    padQueries_.Names(pad, &instance, &product);
    if (KeyAssignSet* found = FindPad(instance, product)) {
        // Clears the mask from other actions first: with Enter at 32 and Cansel at 16, binding
        // Cansel to 32 leaves Enter at 0 and Cansel at 32.
        for (auto& [other, code] : found->bindings) {
            if (other != action && code == mask) code = 0;
        }
        (*found)[action] = mask;
        return;
    }
    AddPad(instance, product)[action] = mask;
}

KeyAssignSet& KeyConfig::AddPad(const std::u16string& instanceName,
                                const std::u16string& productName) {
    // The pad met longest ago makes room, so that the one in the player's hands is kept.
    if (pads.size() >= kMaxPadSets) pads.erase(pads.begin(), pads.end() - (kMaxPadSets - 1));
    // emplace_back may reallocate, so any reference into pads handed out before this call is no
    // longer valid.
    KeyAssignSet& added = pads.emplace_back();
    added.instanceName = instanceName;
    added.productName = productName;
    return added;
}

}  // namespace halvenne
