// The IBus input method: an input context of the game's own with preedit and lookup-table
// capabilities, its signals gathered into the composition and the committed text.
#include "platform/IBusInputMethod.h"

#include <dlfcn.h>
#include <ibus.h>

#include <algorithm>

#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/Utf.h"

namespace halvenne::platform {
namespace {

// The IBus library and the GLib under it are loaded when the game first opens its input method
// rather than with the program: they are a tenth of the libraries the program would otherwise
// load before its first line runs, and the window can show meanwhile.
#define HALVENNE_IBUS_CALLS(X)                           \
    X(ibus_init)                                         \
    X(ibus_bus_new)                                      \
    X(ibus_bus_is_connected)                             \
    X(ibus_bus_create_input_context)                     \
    X(ibus_input_context_set_capabilities)               \
    X(g_signal_connect_data)                             \
    X(g_signal_handlers_disconnect_matched)              \
    X(ibus_proxy_destroy)                                \
    X(g_object_unref)                                    \
    X(g_main_context_iteration)                          \
    X(ibus_input_context_focus_in)                       \
    X(ibus_input_context_reset)                          \
    X(ibus_input_context_focus_out)                      \
    X(ibus_text_get_text)                                \
    X(ibus_text_get_attributes)                          \
    X(ibus_attr_list_get)                                \
    X(ibus_attribute_get_start_index)                    \
    X(ibus_attribute_get_end_index)                      \
    X(ibus_attribute_get_attr_type)                      \
    X(ibus_lookup_table_get_number_of_candidates)        \
    X(ibus_lookup_table_get_candidate)                   \
    X(ibus_lookup_table_get_cursor_pos)                  \
    X(ibus_keyval_to_unicode)                            \
    X(ibus_input_context_process_key_event_async)        \
    X(ibus_input_context_process_key_event_async_finish) \
    X(g_error_free)                                      \
    X(ibus_input_context_set_cursor_location)            \
    X(ibus_input_context_set_engine)                     \
    X(ibus_input_context_get_engine)                     \
    X(ibus_engine_desc_get_name)                         \
    X(g_usleep)                                          \
    X(ibus_input_context_property_activate)

struct IBusCalls {
#define HALVENNE_IBUS_CALL(name) decltype(&::name) name = nullptr;
    HALVENNE_IBUS_CALLS(HALVENNE_IBUS_CALL)
#undef HALVENNE_IBUS_CALL
};

// The calls, or null when the library or one of them is missing (the game then types through the
// window library's own input method). Loaded once; the library stays for the program's life.
const IBusCalls* LoadCalls() {
    static const IBusCalls* loaded = []() -> const IBusCalls* {
        void* library = dlopen("libibus-1.0.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static IBusCalls calls;
        bool all = true;
#define HALVENNE_IBUS_CALL(name)                                             \
    calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    all = all && calls.name != nullptr;
        HALVENNE_IBUS_CALLS(HALVENNE_IBUS_CALL)
#undef HALVENNE_IBUS_CALL
        return all ? &calls : nullptr;
    }();
    return loaded;
}

// Only called once LoadCalls has found every call.
const IBusCalls& Calls() {
    return *LoadCalls();
}

// How long a key waits for the service's answer before it counts as not taken.
constexpr int kKeyAnswerTimeoutMs = 500;

// How long SetEngine waits for the engine: 100 steps of 50 ms.
constexpr int kEngineWaitSteps = 100;
constexpr gulong kEngineWaitStepMicros = 50000;

// The keys Navigate presses: keysym and evdev code.
struct NavigateRow {
    NavigateKey key;
    uint32_t keysym;
    uint32_t keycode;
};
constexpr NavigateRow kNavigateRows[] = {
    {NavigateKey::Enter, IBUS_KEY_Return, 28}, {NavigateKey::Left, IBUS_KEY_Left, 105},
    {NavigateKey::Right, IBUS_KEY_Right, 106}, {NavigateKey::Space, IBUS_KEY_space, 57},
    {NavigateKey::Up, IBUS_KEY_Up, 103},       {NavigateKey::Down, IBUS_KEY_Down, 108},
};

// Presses are counted in the hundreds at most; a wrap-around walk never needs more.
constexpr int kMaxNavigatePresses = 1000;

IBusInputContext* Context(void* p) {
    return static_cast<IBusInputContext*>(p);
}

std::u16string FromUtf8(const char* text) {
    return text ? gamelib::Utf8ToUtf16(text) : std::u16string();
}

// The UTF-16 offset of character index n (IBus counts characters).
int UnitsOf(const std::u16string& text, unsigned n) {
    size_t i = 0;
    for (unsigned c = 0; c < n && i < text.size(); ++c) {
        const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size();
        i += pair ? 2 : 1;
    }
    return int(i);
}

std::u16string TextOf(IBusText* text) {
    return text ? FromUtf8(Calls().ibus_text_get_text(text)) : std::u16string();
}

// The clauses of a preedit from its attributes: each underline marks a clause (engines
// underline every segment of a conversion), and the clause under a background colour is the
// selected one. A preedit without underlines is one clause.
void ReadClauses(IBusText* text, const std::u16string& units, Composition* out) {
    out->clauses.clear();
    out->selectedClause = -1;
    const int size = int(units.size());
    IBusAttrList* attrs = Calls().ibus_text_get_attributes(text);
    std::vector<Clause> underlined;
    std::vector<Clause> highlighted;
    for (guint i = 0; attrs; ++i) {
        IBusAttribute* attr = Calls().ibus_attr_list_get(attrs, i);
        if (!attr) break;
        const int start =
            std::min(UnitsOf(units, Calls().ibus_attribute_get_start_index(attr)), size);
        const int end = std::min(UnitsOf(units, Calls().ibus_attribute_get_end_index(attr)), size);
        if (end <= start) continue;
        const guint type = Calls().ibus_attribute_get_attr_type(attr);
        if (type == IBUS_ATTR_TYPE_UNDERLINE)
            underlined.push_back({start, end - start});
        else if (type == IBUS_ATTR_TYPE_BACKGROUND)
            highlighted.push_back({start, end - start});
    }
    std::sort(underlined.begin(), underlined.end(),
              [](const Clause& a, const Clause& b) { return a.start < b.start; });
    // Overlapping underlines (one over the whole preedit and one a segment) leave the
    // segments.
    for (const Clause& c : underlined) {
        if (!out->clauses.empty()) {
            Clause& last = out->clauses.back();
            if (c.start < last.start + last.length) {
                if (c.length < last.length) last = c;
                continue;
            }
        }
        out->clauses.push_back(c);
    }
    if (out->clauses.size() <= 1 && !highlighted.empty()) {
        // One underline over everything: the highlighted part splits it.
        const Clause h = highlighted.front();
        out->clauses.clear();
        if (h.start > 0) out->clauses.push_back({0, h.start});
        out->selectedClause = int(out->clauses.size());
        out->clauses.push_back(h);
        if (h.start + h.length < size)
            out->clauses.push_back({h.start + h.length, size - h.start - h.length});
        return;
    }
    if (out->clauses.empty() && size > 0) out->clauses.push_back({0, size});
    for (const Clause& h : highlighted)
        for (size_t i = 0; i < out->clauses.size(); ++i)
            if (out->clauses[i].start <= h.start &&
                h.start < out->clauses[i].start + out->clauses[i].length) {
                out->selectedClause = int(i);
                return;
            }
}

void CommitSignal(IBusInputContext*, IBusText* text, gpointer self) {
    static_cast<IBusInputMethod*>(self)->OnCommit(TextOf(text));
}
void PreeditSignal(IBusInputContext*, IBusText* text, guint cursor, gboolean visible,
                   gpointer self) {
    static_cast<IBusInputMethod*>(self)->OnPreedit(text, cursor, visible);
}
void HidePreeditSignal(IBusInputContext*, gpointer self) {
    static_cast<IBusInputMethod*>(self)->OnPreedit(nullptr, 0, false);
}
void LookupSignal(IBusInputContext*, IBusLookupTable* table, gboolean visible, gpointer self) {
    static_cast<IBusInputMethod*>(self)->OnLookupTable(table, visible);
}
void HideLookupSignal(IBusInputContext*, gpointer self) {
    static_cast<IBusInputMethod*>(self)->OnLookupTable(nullptr, false);
}
void ForwardKeySignal(IBusInputContext*, guint keyval, guint, guint state, gpointer self) {
    if (state & IBUS_RELEASE_MASK) return;
    static_cast<IBusInputMethod*>(self)->OnForwardKey(keyval, state);
}

struct KeyAnswer {
    bool done = false;
    bool taken = false;
    bool answered = false;  // false when the call failed (the service is gone or timed out)
};

void KeyAnswered(GObject* source, GAsyncResult* result, gpointer data) {
    auto* answer = static_cast<KeyAnswer*>(data);
    GError* error = nullptr;
    answer->taken = Calls().ibus_input_context_process_key_event_async_finish(
                        IBUS_INPUT_CONTEXT(source), result, &error) != FALSE;
    answer->answered = error == nullptr;
    if (error) {
        answer->taken = false;
        Calls().g_error_free(error);
    }
    answer->done = true;
}

}  // namespace

IBusInputMethod::IBusInputMethod() {
    if (!LoadCalls()) return;
    Calls().ibus_init();
    IBusBus* bus = Calls().ibus_bus_new();
    if (!bus) return;
    bus_ = bus;
    if (!Calls().ibus_bus_is_connected(bus)) return;
    IBusInputContext* context = Calls().ibus_bus_create_input_context(bus, "halvenne");
    if (!context) return;
    context_ = context;
    Calls().ibus_input_context_set_capabilities(
        context, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_LOOKUP_TABLE | IBUS_CAP_FOCUS);
    Calls().g_signal_connect_data(context, "commit-text", G_CALLBACK(CommitSignal), this, nullptr,
                                  GConnectFlags(0));
    Calls().g_signal_connect_data(context, "update-preedit-text", G_CALLBACK(PreeditSignal), this,
                                  nullptr, GConnectFlags(0));
    Calls().g_signal_connect_data(context, "hide-preedit-text", G_CALLBACK(HidePreeditSignal), this,
                                  nullptr, GConnectFlags(0));
    Calls().g_signal_connect_data(context, "update-lookup-table", G_CALLBACK(LookupSignal), this,
                                  nullptr, GConnectFlags(0));
    Calls().g_signal_connect_data(context, "hide-lookup-table", G_CALLBACK(HideLookupSignal), this,
                                  nullptr, GConnectFlags(0));
    Calls().g_signal_connect_data(context, "forward-key-event", G_CALLBACK(ForwardKeySignal), this,
                                  nullptr, GConnectFlags(0));
    Pump();
}

IBusInputMethod::~IBusInputMethod() {
    if (active_) gamelib::SetKeyInputActive(false);
    if (context_) {
        Calls().g_signal_handlers_disconnect_matched(Context(context_), G_SIGNAL_MATCH_DATA, 0, 0,
                                                     nullptr, nullptr, this);
        Calls().ibus_proxy_destroy(IBUS_PROXY(context_));
        Calls().g_object_unref(context_);
    }
    if (bus_) Calls().g_object_unref(bus_);
    Pump();
}

void IBusInputMethod::Pump() {
    if (!LoadCalls()) return;
    while (Calls().g_main_context_iteration(nullptr, FALSE)) {
    }
}

void IBusInputMethod::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    // A field that starts typing gives a service that fell silent another chance.
    if (active) silent_ = false;
    gamelib::SetKeyInputActive(active, false);
    if (context_) {
        if (active) {
            Calls().ibus_input_context_focus_in(Context(context_));
        } else {
            Calls().ibus_input_context_reset(Context(context_));
            Calls().ibus_input_context_focus_out(Context(context_));
        }
        Pump();
    }
    // What was composed or typed and not yet taken belongs to the field that stopped.
    composition_ = Composition();
    typed_.Clear();
}

void IBusInputMethod::OnCommit(const std::u16string& text) {
    if (!active_) return;
    typed_.AddText(text);
}

void IBusInputMethod::OnPreedit(void* ibusText, unsigned cursor, bool visible) {
    IBusText* text = static_cast<IBusText*>(ibusText);
    std::u16string units = visible ? TextOf(text) : std::u16string();
    composition_.text = units;
    if (units.empty()) {
        composition_ = Composition();
        return;
    }
    composition_.cursor = UnitsOf(units, cursor);
    ReadClauses(text, units, &composition_);
}

void IBusInputMethod::OnLookupTable(void* ibusTable, bool visible) {
    composition_.candidates.clear();
    composition_.selectedCandidate = -1;
    IBusLookupTable* table = static_cast<IBusLookupTable*>(ibusTable);
    if (!table || !visible) return;
    const guint n = Calls().ibus_lookup_table_get_number_of_candidates(table);
    for (guint i = 0; i < n; ++i)
        composition_.candidates.push_back(
            TextOf(Calls().ibus_lookup_table_get_candidate(table, i)));
    if (n > 0)
        composition_.selectedCandidate = int(Calls().ibus_lookup_table_get_cursor_pos(table) % n);
}

void IBusInputMethod::OnForwardKey(uint32_t keysym, uint32_t modifiers) {
    LeaveKey(keysym, modifiers, std::u16string());
}

void IBusInputMethod::LeaveKey(uint32_t keysym, uint32_t modifiers, const std::u16string& typed) {
    EditKeyPress press;
    if (EditKeyOfKeysym(keysym, modifiers, &press)) {
        typed_.AddKey(press);
        return;
    }
    if (modifiers & (IBUS_CONTROL_MASK | IBUS_MOD1_MASK)) return;
    const gunichar c = Calls().ibus_keyval_to_unicode(keysym);
    if (c >= 0x20 && c != 0x7F) {
        std::u16string text;
        gamelib::AppendUtf16(&text, c);
        typed_.AddText(text);
    } else {
        typed_.AddText(typed);
    }
}

bool IBusInputMethod::ProcessKey(uint32_t keysym, uint32_t keycode, uint32_t modifiers,
                                 bool released) {
    if (!context_ || silent_) return false;
    KeyAnswer answer;
    const guint state = modifiers | (released ? IBUS_RELEASE_MASK : 0);
    Calls().ibus_input_context_process_key_event_async(Context(context_), keysym, keycode, state,
                                                       kKeyAnswerTimeoutMs, nullptr, KeyAnswered,
                                                       &answer);
    while (!answer.done) Calls().g_main_context_iteration(nullptr, TRUE);
    // One unanswered key is enough: waiting half a second on each of the keys that follow (up
    // to a thousand presses for a list) would freeze the game.
    if (!answer.answered) silent_ = true;
    Pump();
    return answer.taken;
}

void IBusInputMethod::Update() {
    if (context_) Pump();
    // The library keeps an input context of its own that takes the focus whenever the window
    // gets it; while the field types, the focus comes back to the game's context.
    const bool windowActive = gamelib::IsActive();
    if (active_ && context_ && windowActive && !windowActive_) {
        Calls().ibus_input_context_focus_in(Context(context_));
        Pump();
    }
    windowActive_ = windowActive;
    if (!active_) return;
    gamelib::TextKeyEvent key;
    while (gamelib::TakeTextKeyEvent(&key)) {
        if (ProcessKey(key.keysym, key.keycode, key.modifiers, key.released)) {
            gamelib::SwallowKey(key.gameKey);
            continue;
        }
        if (!key.released) LeaveKey(key.keysym, key.modifiers, key.text);
    }
}

std::vector<Typed> IBusInputMethod::TakeTyped() {
    return typed_.Take();
}

void IBusInputMethod::Navigate(NavigateKey key, int count) {
    if (!active_ || !context_) return;
    count = std::min(count, kMaxNavigatePresses);
    for (const NavigateRow& row : kNavigateRows) {
        if (row.key != key) continue;
        for (int i = 0; i < count && !silent_; ++i) {
            ProcessKey(row.keysym, row.keycode, 0, false);
            ProcessKey(row.keysym, row.keycode, 0, true);
        }
    }
}

void IBusInputMethod::SetCaretRect(int x, int y, int w, int h) {
    if (context_) Calls().ibus_input_context_set_cursor_location(Context(context_), x, y, w, h);
}

bool IBusInputMethod::SetEngine(const std::string& name) {
    if (!context_) return false;
    Calls().ibus_input_context_set_engine(Context(context_), name.c_str());
    // The daemon switches engines on its own time (an engine may first have to start).
    for (int i = 0; i < kEngineWaitSteps; ++i) {
        Pump();
        IBusEngineDesc* desc = Calls().ibus_input_context_get_engine(Context(context_));
        if (desc && name == Calls().ibus_engine_desc_get_name(desc)) return true;
        Calls().g_usleep(kEngineWaitStepMicros);
    }
    return false;
}

void IBusInputMethod::ActivateProperty(const std::string& name) {
    if (!context_) return;
    Calls().ibus_input_context_property_activate(Context(context_), name.c_str(),
                                                 PROP_STATE_CHECKED);
    Pump();
}

std::unique_ptr<InputMethodSource> OpenIBusInputMethod() {
    if (!LoadCalls()) return nullptr;
    auto source = std::make_unique<IBusInputMethod>();
    if (!source->connected()) return nullptr;
    return source;
}

}  // namespace halvenne::platform
