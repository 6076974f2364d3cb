// The keyword table with each command's argument layout, and the one reader that applies it.
#include "script/ADVCommandLayout.h"

#include <array>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "frame/TextRoutines.h"

namespace halvenne {
namespace {

using Fields = std::vector<std::u16string>;

// ---- How a field text becomes a value --------------------------------------------------------

// Milliseconds in the script, seconds in the records, rounded through float on the way: the
// transitions work out their update counts from exactly these values.
float Seconds(const std::u16string& field) {
    return static_cast<float>(static_cast<double>(static_cast<float>(SafeStoi(field))) / 1000.0);
}

template <typename M>
struct MemberTraits;
template <typename R, typename T>
struct MemberTraits<T R::*> {
    using Record = R;
};
template <auto M>
using RecordOf = typename MemberTraits<decltype(M)>::Record;

// The kinds of field: a text as it stands, a 32-bit or 64-bit number, or milliseconds kept
// as seconds; stored into one member of the record.
template <auto M>
void Text(RecordOf<M>& r, const std::u16string& t) {
    r.*M = t;
}
template <auto M>
void Int(RecordOf<M>& r, const std::u16string& t) {
    r.*M = SafeStoi(t);
}
template <auto M>
void Int64(RecordOf<M>& r, const std::u16string& t) {
    r.*M = SafeStoll(t);
}
template <auto M>
void Ms(RecordOf<M>& r, const std::u16string& t) {
    r.*M = Seconds(t);
}
// Records that are one value: the texts of Text, SelectionExp and SEPlay, the numbers of
// Tempo, Wait and GirlfriendFace.
void WholeText(std::u16string& r, const std::u16string& t) {
    r = t;
}
void WholeInt(int32_t& r, const std::u16string& t) {
    r = SafeStoi(t);
}

// ---- Layouts -------------------------------------------------------------------------------

constexpr size_t kAny = std::numeric_limits<size_t>::max();

// One value of a record: the field it comes from (counted from the end when negative, -1
// being the last) or, with `fixed` set, that text in place of a field.
template <typename R>
struct Field {
    int from;
    void (*store)(R&, const std::u16string&);
    const char16_t* fixed = nullptr;
};

// The values of a record for a line of minFields to maxFields fields.
template <typename R>
struct Form {
    size_t minFields, maxFields;
    std::vector<Field<R>> fields;
};

// A command's forms, tried in order: the first whose range holds the line's field count
// builds the record. Values no form names keep the record's defaults (0, an empty text, the
// whole screen for a background). false when no form fits.
template <typename R>
bool Read(const std::vector<Form<R>>& forms, const Fields& f, R& record) {
    const size_t n = f.size();
    for (const Form<R>& form : forms) {
        if (n < form.minFields || n > form.maxFields) continue;
        for (const Field<R>& field : form.fields) {
            if (field.fixed) {
                field.store(record, field.fixed);
                continue;
            }
            const size_t i = field.from < 0 ? n - size_t(-field.from) : size_t(field.from);
            if (i < n) field.store(record, f[i]);
        }
        return true;
    }
    return false;
}

template <ADVCursorKind K>
using QueueRecord =
    typename std::decay_t<decltype(QueueOf<K>(std::declval<ADVChunk&>()))>::value_type;

// A command whose record goes to the queue of kind K.
template <ADVCursorKind K>
ADVCommandLayout Into(const char16_t* keyword, ADVCommandCode code,
                      std::vector<Form<QueueRecord<K>>> forms) {
    ADVCommandLayout row{keyword, code, ADVArgDestination::kQueue, K, nullptr};
    row.store = [forms = std::move(forms)](ADVChunk& chunk, const Fields& f) {
        QueueRecord<K> record{};
        if (Read(forms, f, record)) QueueOf<K>(chunk).push_front(std::move(record));
    };
    return row;
}

// A command that names the chunk's speaker.
ADVCommandLayout Speaker(const char16_t* keyword, ADVCommandCode code) {
    ADVCommandLayout row{keyword, code, ADVArgDestination::kSpeakerName, kCursorNone, nullptr};
    row.store = [](ADVChunk& chunk, const Fields& f) {
        static const std::vector<Form<ADVChunk>> forms = {
            {1, kAny, {{0, Text<&ADVChunk::speakerName>}}}};
        Read(forms, f, chunk);
    };
    return row;
}

// A command without arguments: whatever fields its line has are ignored.
ADVCommandLayout Bare(const char16_t* keyword, ADVCommandCode code) {
    return {keyword, code, ADVArgDestination::kNone, kCursorNone, nullptr};
}

std::vector<ADVCommandLayout> MakeTable() {
    using CharaShow = ADVCharaShowArgs;
    using CharaFace = ADVCharaFaceArgs;
    using CharaDel = ADVCharaDelArgs;
    using BG = ADVBGArgs;
    using Choice = ADVSelectionAddArgs;
    using Play = ADVMusicPlayArgs;
    using Stop = ADVMusicStopArgs;
    using Jump = ADVJumpArgs;
    using GirlShow = ADVGirlfriendShowArgs;
    using GirlDel = ADVGirlfriendDelArgs;

    const std::vector<Form<std::u16string>> oneText = {{1, kAny, {{0, WholeText}}}};
    const std::vector<Form<int32_t>> oneNumber = {{1, kAny, {{0, WholeInt}}}};

    // MusicPlay: value, ms, file. MusicPlayMiddle adds the start sample, and reads shorter
    // lines exactly as MusicPlay does.
    const std::vector<Form<Play>> musicPlay = {
        {3, kAny, {{0, Int<&Play::value>}, {1, Ms<&Play::seconds>}, {2, Text<&Play::fileName>}}},
        {2, 2, {{0, Int<&Play::value>}, {1, Text<&Play::fileName>}}},
        {1, 1, {{0, Text<&Play::fileName>}}},
    };
    std::vector<Form<Play>> musicPlayMiddle = {
        {4,
         kAny,
         {{0, Int<&Play::value>},
          {1, Ms<&Play::seconds>},
          {2, Text<&Play::fileName>},
          {3, Int64<&Play::startSample>}}},
    };
    musicPlayMiddle.insert(musicPlayMiddle.end(), musicPlay.begin(), musicPlay.end());

    return {
        Into<kCursorText>(u"Text", kAdvText, oneText),
        Bare(u"TextDel", kAdvTextDel),
        Bare(u"TextBoxShow", kAdvTextBoxShow),
        Bare(u"TextBoxDel", kAdvTextBoxDel),
        Bare(u"Click", kAdvClick),
        // Tempo and Wait keep milliseconds, in one queue.
        Into<kCursorWait>(u"Tempo", kAdvTempo, oneNumber),
        Into<kCursorWait>(u"Wait", kAdvWait, oneNumber),
        Speaker(u"Name", kAdvName),
        // slot, face, type, ms, file: shorter lines keep the file last.
        Into<kCursorCharaShow>(
            u"CharaShow", kAdvCharaShow,
            {
                {5,
                 kAny,
                 {{0, Int<&CharaShow::slot>},
                  {1, Int<&CharaShow::face>},
                  {2, Int<&CharaShow::showType>},
                  {3, Ms<&CharaShow::seconds>},
                  {4, Text<&CharaShow::fileName>}}},
                {4,
                 4,
                 {{0, Int<&CharaShow::slot>},
                  {1, Int<&CharaShow::face>},
                  {2, Int<&CharaShow::showType>},
                  {3, Text<&CharaShow::fileName>}}},
                {3,
                 3,
                 {{0, Int<&CharaShow::slot>},
                  {1, Int<&CharaShow::face>},
                  {2, Text<&CharaShow::fileName>}}},
                {2, 2, {{0, Int<&CharaShow::slot>}, {1, Text<&CharaShow::fileName>}}},
                {1, 1, {{0, Text<&CharaShow::fileName>}}},
            }),
        // a, b
        Into<kCursorCharaFace>(
            u"CharaFace", kAdvCharaFace,
            {
                {2, kAny, {{0, Int<&CharaFace::first>}, {1, Int<&CharaFace::second>}}},
                {1, 1, {{0, Int<&CharaFace::first>}}},
            }),
        // slot, type, ms
        Into<kCursorCharaDel>(u"CharaDel", kAdvCharaDel,
                              {
                                  {3,
                                   kAny,
                                   {{0, Int<&CharaDel::slot>},
                                    {1, Int<&CharaDel::delType>},
                                    {2, Ms<&CharaDel::seconds>}}},
                                  {2, 2, {{0, Int<&CharaDel::slot>}, {1, Int<&CharaDel::delType>}}},
                                  {1, 1, {{0, Int<&CharaDel::slot>}}},
                              }),
        // x1, y1, x2, y2, type, ms, file; shorter lines keep the whole screen.
        Into<kCursorBG>(
            u"BG", kAdvBG,
            {
                {7,
                 kAny,
                 {{0, Int<&BG::x1>},
                  {1, Int<&BG::y1>},
                  {2, Int<&BG::x2>},
                  {3, Int<&BG::y2>},
                  {4, Int<&BG::type>},
                  {5, Ms<&BG::seconds>},
                  {6, Text<&BG::fileName>}}},
                // A part of a rectangle counts for nothing: the last three fields.
                {4, 6, {{-3, Int<&BG::type>}, {-2, Ms<&BG::seconds>}, {-1, Text<&BG::fileName>}}},
                {3, 3, {{0, Int<&BG::type>}, {1, Ms<&BG::seconds>}, {2, Text<&BG::fileName>}}},
                {2, 2, {{0, Int<&BG::type>}, {1, Text<&BG::fileName>}}},
                {1, 1, {{0, Text<&BG::fileName>}}},
            }),
        // caption, conditions, effects, label; a lone caption is its own label.
        Into<kCursorSelectionAdd>(
            u"SelectionAdd", kAdvSelectionAdd,
            {
                {4,
                 kAny,
                 {{0, Text<&Choice::caption>},
                  {1, Text<&Choice::conditions>},
                  {2, Text<&Choice::effects>},
                  {3, Text<&Choice::label>}}},
                {3,
                 3,
                 {{0, Text<&Choice::caption>},
                  {1, Text<&Choice::effects>},
                  {2, Text<&Choice::label>}}},
                {2, 2, {{0, Text<&Choice::caption>}, {1, Text<&Choice::label>}}},
                {1, 1, {{0, Text<&Choice::caption>}, {0, Text<&Choice::label>}}},
            }),
        Bare(u"SelectionStandby", kAdvSelectionStandby),
        Into<kCursorMusicPlay>(u"MusicPlay", kAdvMusicPlay, musicPlay),
        Into<kCursorMusicPlay>(u"MusicPlayMiddle", kAdvMusicPlayMiddle, musicPlayMiddle),
        // value, ms, a, b: three fields fill b.
        Into<kCursorMusicStop>(
            u"MusicStop", kAdvMusicStop,
            {
                {4,
                 kAny,
                 {{0, Int<&Stop::value>},
                  {1, Ms<&Stop::seconds>},
                  {2, Int64<&Stop::first>},
                  {3, Int64<&Stop::second>}}},
                {3,
                 3,
                 {{0, Int<&Stop::value>}, {1, Ms<&Stop::seconds>}, {2, Int64<&Stop::second>}}},
                {2, 2, {{0, Int<&Stop::value>}, {1, Ms<&Stop::seconds>}}},
                {1, 1, {{0, Int<&Stop::value>}}},
            }),
        Into<kCursorSEPlay>(u"SEPlay", kAdvSEPlay, oneText),
        // conditions, effects, label: only exactly three fields carry both.
        Into<kCursorJump>(u"Jump", kAdvJump,
                          {
                              {3,
                               3,
                               {{0, Text<&Jump::conditions>},
                                {1, Text<&Jump::effects>},
                                {2, Text<&Jump::label>}}},
                              {2, 2, {{0, Text<&Jump::conditions>}, {1, Text<&Jump::label>}}},
                              {1, kAny, {{0, Text<&Jump::label>}}},  // 1, or 4 and more
                          }),
        {u"Label", kAdvLabel, ADVArgDestination::kLabel, kCursorNone, nullptr},
        Bare(u"BatchStart", kAdvBatchStart),
        Bare(u"BatchEnd", kAdvBatchEnd),
        // face, type, ms
        Into<kCursorGirlfriendShow>(
            u"GirlfriendShow", kAdvGirlfriendShow,
            {
                {3,
                 kAny,
                 {{0, Int<&GirlShow::face>},
                  {1, Int<&GirlShow::showType>},
                  {2, Ms<&GirlShow::seconds>}}},
                {2, 2, {{0, Int<&GirlShow::face>}, {1, Int<&GirlShow::showType>}}},
                {1, 1, {{0, Int<&GirlShow::face>}}},
            }),
        Into<kCursorGirlfriendFace>(u"GirlfriendFace", kAdvGirlfriendFace, oneNumber),
        // type, ms: only exactly two fields carry the time, any other line takes a second.
        Into<kCursorGirlfriendDel>(
            u"GirlfriendDel", kAdvGirlfriendDel,
            {
                {2, 2, {{0, Int<&GirlDel::delType>}, {1, Ms<&GirlDel::seconds>}}},
                {1,
                 kAny,
                 {{0, Int<&GirlDel::delType>},
                  {0, Ms<&GirlDel::seconds>, u"1000"}}},  // 1000 ms in place of a field
            }),
        Speaker(u"GirlfriendName", kAdvGirlfriendName),
        Bare(u"Dream", kAdvDream),
        Bare(u"SNSModeStart", kAdvSNSModeStart),
        Bare(u"SNSModeEnd", kAdvSNSModeEnd),
        Bare(u"SNSPostDelFlag", kAdvSNSPostDelFlag),
        Bare(u"SNSPostDel", kAdvSNSPostDel),
        Bare(u"SNSAccountDelFlag", kAdvSNSAccountDelFlag),
        Bare(u"SNSAccountDel", kAdvSNSAccountDel),
        Into<kCursorSelectionExp>(u"SelectionExp", kAdvSelectionExp, oneText),
        Bare(u"MonoFilterOn", kAdvMonoFilterOn),
        Bare(u"MonoFilterOff", kAdvMonoFilterOff),
        Bare(u"PS", kAdvPS),
        Bare(u"Opening", kAdvOpening),
        Bare(u"Ending", kAdvEnding),
        Bare(u"EndMenu", kAdvEndMenu),
        Bare(u"Copyright", kAdvCopyright),
        Bare(u"End", kAdvEnd),
        Bare(u"EndingPlus", kAdvEndingPlus),
    };
}

// The rows by keyword and by code, made once.
struct Index {
    std::unordered_map<std::u16string, const ADVCommandLayout*> byKeyword;
    std::array<const ADVCommandLayout*, kAdvEndingPlus + 1> byCode = {};
};

const Index& TheIndex() {
    static const Index index = [] {
        Index i;
        for (const ADVCommandLayout& row : ADVCommandTable()) {
            i.byKeyword.emplace(row.keyword, &row);
            i.byCode[size_t(row.code)] = &row;
        }
        return i;
    }();
    return index;
}

}  // namespace

const std::vector<ADVCommandLayout>& ADVCommandTable() {
    static const std::vector<ADVCommandLayout> table = MakeTable();
    return table;
}

const ADVCommandLayout* FindCommandLayout(const std::u16string& keyword) {
    const auto& byKeyword = TheIndex().byKeyword;
    const auto it = byKeyword.find(keyword);
    return it == byKeyword.end() ? nullptr : it->second;
}

const ADVCommandLayout* CommandLayoutOfCode(int32_t code) {
    const auto& byCode = TheIndex().byCode;
    return code > 0 && size_t(code) < byCode.size() ? byCode[size_t(code)] : nullptr;
}

}  // namespace halvenne
