// Looks an Ogg Vorbis file over before the Vorbis library opens it, so that a hostile file is
// refused for what it would cost rather than found out by the memory it takes.
//
// A Vorbis decoder builds its code tables from the setup header of every stream it sets up, and
// a few bytes of that header may ask for a table of millions of entries; a seekable file is
// searched for every stream chained in it when it opens, and the headers of each are kept. So
// every page of the file is read once before that, every stream's headers are weighed, and a
// file that asks for more than the limits below is refused.
#pragma once

#include <cstdint>
#include <string>

#include "gamelib/DataStream.h"

namespace gamelib {

// The largest Ogg file the game reads: a quarter of an hour of stereo music at the richest
// quality, nearly an hour at an ordinary one. Every page of it is read before it opens.
constexpr int64_t kMaxOggFileBytes = int64_t(64) << 20;
// The largest packet a decoder may have to gather: a packet of Vorbis audio takes a few kilobytes
// and a header with a long comment some hundreds. A damaged file could make one packet of all
// of itself, to be gathered whole by every play of it.
constexpr int64_t kMaxOggPacketBytes = int64_t(1) << 20;
// Bytes a file may hold outside its pages: a tag a tool put at its end, or the torn last page of
// a file cut short. A decoder that seeks looks for a file's last page backwards from its end,
// and through bytes that are no pages it goes over them again and again.
constexpr int64_t kMaxOggStrayBytes = int64_t(64) << 10;
// Streams a file may chain one after another: a piece of music is one, and a prelude chained to
// its loop, or a few such, are the most a game's music makes sense of. The decoder keeps the
// headers of every chained stream and looks for them all when it opens.
constexpr int kMaxOggStreams = 16;
// What the headers of all of a file's streams may take together: an encoder's own are some
// 4 KB a stream with a short comment; this leaves room for long comments.
constexpr int64_t kMaxOggHeaderBytes = int64_t(1) << 20;
// What one stream's code tables may hold. An encoder's largest come to some 12 000 entries,
// 62 000 values and a few hundred quantised values; these leave ten times that and bound what
// the decoder builds from one setup header at a few megabytes.
constexpr int64_t kMaxCodebookEntries = int64_t(1) << 17;
constexpr int64_t kMaxCodebookValues = int64_t(1) << 19;
constexpr int64_t kMaxCodebookQuantValues = int64_t(1) << 16;

// Reads the whole stream from its start and leaves it there. True when the Vorbis library may
// open it; otherwise *problem says why in a few words, or is empty when a quit signal stopped
// the reading (see CatchQuitSignals).
//
// Every page the library could find is weighed: each offset where a page may begin is looked
// at, so that a page hidden in another one's body, which only a decoder that jumps into the
// middle of the file would come upon, is found too (and the file refused). A file whose false
// page beginnings make that take more than twice its own size is refused as well.
bool CheckOggStream(DataStream& stream, std::string* problem);

}  // namespace gamelib
