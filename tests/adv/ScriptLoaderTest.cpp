// Loading the script: how lines become chunks, codes and records, and the file-level cases.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/TextRoutines.h"
#include "script/ADVCommandLayout.h"
#include "script/ADVEngine.h"
#include "script/ADVScriptLoader.h"
#include "support/TestSupport.h"

using namespace halvenne;

namespace {

bool HasWarning(const std::vector<std::string>& warnings, const std::string& part) {
    for (const std::string& w : warnings)
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// A chunk's records as text, each value named as the script names its field, so that one
// table can hold what every keyword's line gives.
class Describer {
  public:
    Describer& Add(const char* kind) {
        out_ += (out_.empty() ? "" : "; ") + std::string(kind);
        return *this;
    }
    Describer& Num(const char* name, int64_t v) { return Value(name, std::to_string(v)); }
    Describer& Sec(float seconds) {
        std::ostringstream s;
        s << seconds << "s";
        return Value("", s.str());
    }
    Describer& Str(const char* name, const std::u16string& text) {
        return Value(name, "'" + WideToUtf8(text) + "'");
    }
    const std::string& str() const { return out_; }

  private:
    Describer& Value(const char* name, const std::string& value) {
        out_ += std::string(" ") + name + (*name ? "=" : "") + value;
        return *this;
    }
    std::string out_;
};

std::string Describe(const ADVChunk& c, const ADVLabelTable& labels) {
    Describer d;
    for (const auto& t : c.textQueue) d.Add("text").Str("", t);
    for (int32_t ms : c.waitQueue) d.Add("wait").Num("ms", ms);
    if (!c.speakerName.empty()) d.Add("speaker").Str("", c.speakerName);
    for (const auto& r : c.charaShowQueue) {
        d.Add("charaShow").Num("slot", r.slot).Num("face", r.face).Num("type", r.showType);
        d.Sec(r.seconds).Str("file", r.fileName);
    }
    for (const auto& r : c.charaFaceQueue) d.Add("charaFace").Num("a", r.first).Num("b", r.second);
    for (const auto& r : c.charaDelQueue)
        d.Add("charaDel").Num("slot", r.slot).Num("type", r.delType).Sec(r.seconds);
    for (const auto& r : c.bgQueue) {
        d.Add("bg").Num("x1", r.x1).Num("y1", r.y1).Num("x2", r.x2).Num("y2", r.y2);
        d.Num("type", r.type).Sec(r.seconds).Str("file", r.fileName);
    }
    for (const auto& r : c.selectionAddQueue) {
        d.Add("choice").Str("caption", r.caption).Str("conditions", r.conditions);
        d.Str("effects", r.effects).Str("label", r.label);
    }
    for (const auto& r : c.musicPlayQueue) {
        d.Add("music").Num("value", r.value).Sec(r.seconds).Str("file", r.fileName);
        d.Num("sample", r.startSample);
    }
    for (const auto& r : c.musicStopQueue)
        d.Add("musicStop")
            .Num("value", r.value)
            .Sec(r.seconds)
            .Num("a", r.first)
            .Num("b", r.second);
    for (const auto& t : c.sePlayQueue) d.Add("se").Str("", t);
    for (const auto& r : c.jumpQueue)
        d.Add("jump")
            .Str("conditions", r.conditions)
            .Str("effects", r.effects)
            .Str("label", r.label);
    for (const auto& r : c.girlfriendShowQueue)
        d.Add("girlfriendShow").Num("face", r.face).Num("type", r.showType).Sec(r.seconds);
    for (int32_t face : c.girlfriendFaceQueue) d.Add("girlfriendFace").Num("face", face);
    for (const auto& r : c.girlfriendDelQueue)
        d.Add("girlfriendDel").Num("type", r.delType).Sec(r.seconds);
    for (const auto& t : c.selectionExpQueue) d.Add("selectionExp").Str("", t);
    for (const auto& [name, at] : labels)
        d.Add("label").Str("", name).Num("chunk", at.chunk).Num("command", at.command);
    return d.str();
}

}  // namespace

// Every keyword of the script with its code and, for each count of fields that reads
// differently, the record its line gives ("" for commands without arguments).
struct KeywordCase {
    const char* line;
    int32_t code;
    const char* record;
};
const KeywordCase kKeywordCases[] = {
    {"[Text]はい、そうです", 1, "text 'はい、そうです'"},  // the wide comma is text
    {"[Text]Yes, I do", 1, "text 'Yes'"},
    {"[Text]", 1, "text ''"},
    {"[Text]\\nline", 1, "text '\\nline'"},
    {"[TextDel]x", 2, ""},
    {"[TextBoxShow]", 3, ""},
    {"[TextBoxDel]", 4, ""},
    {"[Click]", 5, ""},
    {"[Tempo]-5,7", 6, "wait ms=-5"},
    {"[Wait]1000", 7, "wait ms=1000"},
    {"[Wait]1000\r", 7, "wait ms=1000"},  // CR LF line end
    {"[Wait] 1000", 7, "wait ms=0"},      // a blank makes the number unreadable
    {"[Wait]", 7, "wait ms=0"},
    {"[Wait]99999999999", 7, "wait ms=0"},  // beyond 32 bits
    {"[Name]A,B", 8, "speaker 'A'"},
    {"[CharaShow]2,3,1,1500,a.png", 9, "charaShow slot=2 face=3 type=1 1.5s file='a.png'"},
    {"[CharaShow]2,3,1,a.png", 9, "charaShow slot=2 face=3 type=1 0s file='a.png'"},
    {"[CharaShow]2,3,a.png", 9, "charaShow slot=2 face=3 type=0 0s file='a.png'"},
    {"[CharaShow]2,a.png", 9, "charaShow slot=2 face=0 type=0 0s file='a.png'"},
    {"[CharaShow]a.png", 9, "charaShow slot=0 face=0 type=0 0s file='a.png'"},
    {"[CharaFace]1,2,3", 10, "charaFace a=1 b=2"},
    {"[CharaFace]1", 10, "charaFace a=1 b=0"},
    {"[CharaDel]2,3,500", 11, "charaDel slot=2 type=3 0.5s"},
    {"[CharaDel]2,3", 11, "charaDel slot=2 type=3 0s"},
    {"[CharaDel]2", 11, "charaDel slot=2 type=0 0s"},
    {"[BG]0,0,400,300,1,1000,bg.png", 12, "bg x1=0 y1=0 x2=400 y2=300 type=1 1s file='bg.png'"},
    {"[BG]1,2,3,4,5,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=4 0.005s file='bg.png'"},
    {"[BG]9,9,2,500,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=2 0.5s file='bg.png'"},
    {"[BG]9,2,500,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=2 0.5s file='bg.png'"},
    {"[BG]3,250,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=3 0.25s file='bg.png'"},
    {"[BG]2,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=2 0s file='bg.png'"},
    {"[BG]bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=0 0s file='bg.png'"},
    {"[SelectionAdd]はい,HP>=1,HP-1,yes", 13,
     "choice caption='はい' conditions='HP>=1' effects='HP-1' label='yes'"},
    {"[SelectionAdd]はい,HP-1,yes", 13,
     "choice caption='はい' conditions='' effects='HP-1' label='yes'"},
    {"[SelectionAdd]はい,yes", 13, "choice caption='はい' conditions='' effects='' label='yes'"},
    {"[SelectionAdd]はい", 13, "choice caption='はい' conditions='' effects='' label='はい'"},
    {"[SelectionStandby]", 14, ""},
    {"[MusicPlay]1,2000,a.ogg,900", 15, "music value=1 2s file='a.ogg' sample=0"},
    {"[MusicPlay]3,a.ogg", 15, "music value=3 0s file='a.ogg' sample=0"},
    {"[MusicPlay]a.ogg", 15, "music value=0 0s file='a.ogg' sample=0"},
    {"[MusicPlayMiddle]0,0,a.ogg,5000000000", 16,
     "music value=0 0s file='a.ogg' sample=5000000000"},
    {"[MusicPlayMiddle]0,500,a.ogg", 16, "music value=0 0.5s file='a.ogg' sample=0"},
    {"[MusicPlayMiddle]3,a.ogg", 16, "music value=3 0s file='a.ogg' sample=0"},
    {"[MusicPlayMiddle]a.ogg", 16, "music value=0 0s file='a.ogg' sample=0"},
    {"[MusicStop]1,2000,5,7", 17, "musicStop value=1 2s a=5 b=7"},
    {"[MusicStop]1,2000,7", 17, "musicStop value=1 2s a=0 b=7"},  // three fields fill b
    {"[MusicStop]1,2000", 17, "musicStop value=1 2s a=0 b=0"},
    {"[MusicStop]1", 17, "musicStop value=1 0s a=0 b=0"},
    {"[SEPlay]a.wav,b.wav", 18, "se 'a.wav'"},
    {"[Jump]RC1=1,DA=2,x", 19, "jump conditions='RC1=1' effects='DA=2' label='x'"},
    {"[Jump]RC1=1,x", 19, "jump conditions='RC1=1' effects='' label='x'"},
    {"[Jump]x", 19, "jump conditions='' effects='' label='x'"},
    {"[Jump]a,b,c,d", 19, "jump conditions='' effects='' label='a'"},
    {"[Label]here,there", 20, "label 'here' chunk=0 command=0"},
    {"[BatchStart]", 21, ""},
    {"[BatchEnd]", 22, ""},
    {"[GirlfriendShow]4,2,500", 23, "girlfriendShow face=4 type=2 0.5s"},
    {"[GirlfriendShow]4,2", 23, "girlfriendShow face=4 type=2 0s"},
    {"[GirlfriendShow]4", 23, "girlfriendShow face=4 type=0 0s"},
    {"[GirlfriendFace]3,9", 24, "girlfriendFace face=3"},
    {"[GirlfriendDel]2,500", 25, "girlfriendDel type=2 0.5s"},
    {"[GirlfriendDel]2", 25, "girlfriendDel type=2 1s"},
    {"[GirlfriendDel]2,500,9", 25, "girlfriendDel type=2 1s"},
    {"[GirlfriendName]B", 26, "speaker 'B'"},
    {"[Dream]", 27, ""},
    {"[SNSModeStart]", 28, ""},
    {"[SNSModeEnd]", 29, ""},
    {"[SNSPostDelFlag]", 30, ""},
    {"[SNSPostDel]", 31, ""},
    {"[SNSAccountDelFlag]", 32, ""},
    {"[SNSAccountDel]", 33, ""},
    {"[SelectionExp]ひとこと,x", 34, "selectionExp 'ひとこと'"},
    {"[MonoFilterOn]", 35, ""},
    {"[MonoFilterOff]", 36, ""},
    {"[PS]", 37, ""},
    {"[Opening]", 38, ""},
    {"[Ending]", 39, ""},
    {"[EndMenu]", 40, ""},
    {"[Copyright]", 41, ""},
    {"[End]", 42, ""},
    {"[EndingPlus]", 43, ""},
};

std::u16string KeywordOf(const std::string& line) {
    return Utf8ToWide(line.substr(1, line.find(']') - 1));
}

TEST(ScriptKeywords, EveryKeywordGivesItsCodeAndTheRecordItsFieldsSay) {
    for (const KeywordCase& c : kKeywordCases) {
        SCOPED_TRACE(c.line);
        ADVEngine engine;
        engine.LoadScriptBytes(std::string("#\n") + c.line + "\n");
        ASSERT_EQ(engine.chunks.size(), 1u);
        EXPECT_EQ(engine.chunks[0].commands, std::vector<int32_t>{c.code});
        EXPECT_EQ(Describe(engine.chunks[0], engine.labels), c.record);
    }
    // The keyword table holds exactly the keywords above, each under its code.
    std::set<std::u16string> keywords;
    for (const KeywordCase& c : kKeywordCases) {
        keywords.insert(KeywordOf(c.line));
        const ADVCommandLayout* row = FindCommandLayout(KeywordOf(c.line));
        ASSERT_NE(row, nullptr) << c.line;
        EXPECT_EQ(row->code, c.code) << c.line;
        EXPECT_EQ(CommandLayoutOfCode(c.code), row) << c.line;
    }
    for (const ADVCommandLayout& row : ADVCommandTable())
        EXPECT_EQ(keywords.count(row.keyword), 1u) << WideToUtf8(row.keyword);
    EXPECT_EQ(ADVCommandTable().size(), keywords.size());
}

TEST(ScriptLoader, RecordsQueueNewestFirstAndSharedQueuesKeepScriptOrder) {
    ADVEngine engine;
    engine.LoadScriptBytes(
        "#\n[Text]a\n[Wait]500\n[Text]b\n[Tempo]200\n"
        "[MusicPlayMiddle]0,0,m.ogg,9\n[MusicPlay]p.ogg\n");
    engine.ResetForNewPlay();
    const ADVChunk& chunk = engine.chunks[0];
    EXPECT_EQ(chunk.textQueue, (ADVRecordQueue<std::u16string>{u"b", u"a"}));
    EXPECT_EQ(chunk.waitQueue, (ADVRecordQueue<int32_t>{200, 500}));
    ASSERT_EQ(chunk.musicPlayQueue.size(), 2u);
    EXPECT_EQ(chunk.musicPlayQueue[0].fileName, u"p.ogg");
    EXPECT_EQ(chunk.musicPlayQueue[1].startSample, 9);
    // The first record of a kind is read first.
    EXPECT_EQ(engine.GetCurrentText(), u"a");
    EXPECT_EQ(engine.GetWaitMilliseconds(), 500);
}

TEST(ScriptLoader, LinesThatAreNotCommandsAreIgnored) {
    ADVEngine engine;
    const auto warnings = engine.LoadScriptBytes(
        "[Text]before any chunk\n"
        "#first chunk, with a comment\n"
        "[]x\n"
        "[Text\n"
        " [Text]indented\n"
        "\n"
        "plain words\n"
        "[Text]kept\n"
        "[Foo]x\n"
        "[text]lower case\n");
    ASSERT_EQ(engine.chunks.size(), 1u);
    EXPECT_EQ(engine.chunks[0].commands, (std::vector<int32_t>{kAdvText}));
    EXPECT_EQ(engine.chunks[0].textQueue, (ADVRecordQueue<std::u16string>{u"kept"}));
    // Unknown keywords would stall the date; they are dropped with the line named.
    EXPECT_TRUE(HasWarning(warnings, ":9: unknown command [Foo]"));
    EXPECT_TRUE(HasWarning(warnings, ":10: unknown command [text]"));
}

TEST(ScriptLoader, ChunksMatchTheHashLinesEvenWhenEmpty) {
    ADVEngine engine;
    engine.LoadScriptBytes("#0\n[Text]a\n#1\n#2\n[Text]b\n[Click]\n#3\n");
    ASSERT_EQ(engine.chunks.size(), 4u);
    EXPECT_EQ(engine.chunks[0].commands, (std::vector<int32_t>{kAdvText}));
    EXPECT_TRUE(engine.chunks[1].commands.empty());
    EXPECT_EQ(engine.chunks[2].commands, (std::vector<int32_t>{kAdvText, kAdvClick}));
    EXPECT_TRUE(engine.chunks[3].commands.empty());
}

TEST(ScriptLoader, LabelsSpeakersAndMissingLabelWarnings) {
    ADVEngine engine;
    const auto warnings = engine.LoadScriptBytes(
        "#\n[Label]twice\n[Name]A\n[Text]x\n[GirlfriendName]B\n"
        "#\n[Text]y\n[Label]twice\n[Jump]nowhere\n[SelectionAdd]Go,gone\n[Jump]twice\n");
    ASSERT_EQ(engine.labels.count(u"twice"), 1u);
    EXPECT_EQ(engine.labels[u"twice"].chunk, 1u);  // the later definition wins
    EXPECT_EQ(engine.labels[u"twice"].command, 1u);
    EXPECT_EQ(engine.chunks[0].speakerName, u"B");  // the last name line decides
    EXPECT_TRUE(HasWarning(warnings, "\"nowhere\""));
    EXPECT_TRUE(HasWarning(warnings, "\"gone\""));
    EXPECT_FALSE(HasWarning(warnings, "\"twice\""));
}

TEST(ScriptLoader, ParseScriptLineSplitsFieldsExactly) {
    struct Case {
        const char16_t* line;
        bool dropEmptyLast;
        std::u16string keyword;
        std::vector<std::u16string> fields;
    } cases[] = {
        {u"[Text]a,,b,", false, u"Text", {u"a", u"", u"b", u""}},
        {u"[Text]a,,b,", true, u"Text", {u"a", u"", u"b"}},
        {u"[Click]", false, u"Click", {u""}},
        {u"[A]b]c", false, u"A", {u"b]c"}},
    };
    for (const Case& c : cases) {
        int64_t counter = 0;
        std::u16string keyword;
        std::vector<std::u16string> fields;
        ADVScriptLoader::ParseScriptLine(c.line, counter, keyword, fields, c.dropEmptyLast);
        EXPECT_EQ(keyword, c.keyword);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(counter, 0);
    }
    int64_t counter = -1;
    std::u16string keyword = u"old";
    std::vector<std::u16string> fields = {u"old"};
    ADVScriptLoader::ParseScriptLine(u"#x", counter, keyword, fields, false);
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(keyword.empty());
    EXPECT_TRUE(fields.empty());
}

// ---- The file itself --------------------------------------------------------------------------

TEST(ScriptFile, MissingFolderOrFileChangesNothing) {
    testsupport::TempDir dir;
    const std::string base = dir.path() + "/";
    ADVEngine engine;
    engine.LoadScriptBytes("#\n[Text]kept\n");

    EXPECT_FALSE(engine.LoadScript(base));  // no data/
    testsupport::WriteFile(dir.file("data/other.txt"), "x");
    EXPECT_FALSE(engine.LoadScript(base));  // data/ without the script
    ASSERT_EQ(engine.chunks.size(), 1u);
    EXPECT_EQ(engine.chunks[0].textQueue[0], u"kept");
}

TEST(ScriptFile, ReadsWithOrWithoutByteOrderMarkAndCrLf) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t chunks;
        std::u16string firstText;
    } cases[] = {
        {"mark and CR LF", "\xEF\xBB\xBF#\r\n[Text]a\r\n[Wait]1000\r\n", 1, u"a"},
        {"no mark", "#\n[Text]a\n", 1, u"a"},  // the first "#" must survive
        {"no chunk line", "[Text]a\n[Click]\n", 0, u""},
        {"empty file", "", 0, u""},
        {"no final line end", "#\n[Text]a", 1, u"a"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        testsupport::WriteFile(dir.file("data/script.dat"), c.bytes);
        ADVEngine engine;
        ASSERT_TRUE(engine.LoadScript(dir.path() + "/")) << c.name;
        ASSERT_EQ(engine.chunks.size(), c.chunks) << c.name;
        if (c.chunks == 0) continue;
        EXPECT_EQ(engine.chunks[0].textQueue[engine.chunks[0].textQueue.size() - 1], c.firstText)
            << c.name;
    }
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("data/script.dat"), "#\r\n[Wait]1000\r\n");
    ADVEngine engine;
    ASSERT_TRUE(engine.LoadScript(dir.path() + "/"));
    EXPECT_EQ(engine.chunks[0].waitQueue[0], 1000);
}
