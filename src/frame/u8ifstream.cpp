// Reading one of the game's UTF-8 text files line by line.
#include "frame/u8ifstream.h"

#include <locale>

#include "frame/TextRoutines.h"
#include "platform/SafeReplace.h"

namespace halvenne {

u8ifstream::u8ifstream(const std::string& path) {
    imbue(std::locale::classic());
    // A FIFO or device in a text file's place could hold the open for ever.
    if (!platform::IsRegularFile(path)) {
        setstate(std::ios::failbit);
        return;
    }
    open(path, std::ios::binary);
    if (!is_open()) return;
    char head[3] = {0, 0, 0};
    read(head, 3);
    const bool bom = gcount() == 3 && std::string(head, 3) == kUtf8Bom;
    clear();
    if (!bom) seekg(0);
}

bool u8ifstream::ReadLine(std::u16string* line) {
    std::string bytes;
    if (!std::getline(*this, bytes)) return false;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    *line = Utf8ToWide(bytes);
    return true;
}

}  // namespace halvenne
