// MusicPlay, MusicPlayMiddle and MusicStop.
#include "adv/ADVMusicCommands.h"

#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "script/ADVEngine.h"

namespace halvenne {

// Every request is skipped when there is no music player, but the command is still consumed and
// advanced, so the script never stalls on music.
void RunMusicCommands(ADVEngine& engine) {
    BgmPlayer* player = g_bgmPlayer.get();
    if (engine.resumed) {
        const ADVDisplayState state = engine.GetChunkStartDisplayState();
        if (!state.musicName.empty() && player) {
            // Music that was playing at the chunk's start is played again, looping; a track that
            // was named but not playing goes to RestorePlay instead.
            if (state.musicPlaying) {
                player->Play(state.musicName, true);
            } else {
                player->RestorePlay(state.musicName);
            }
        }
    }
    // Only the three music codes are taken here; any other code is left for the later parts of the
    // pass.
    switch (engine.CurrentCode()) {
        case kAdvMusicPlay: {
            ADVMusicPlayArgs args;
            engine.TakeMusicPlay(args);
            if (player) player->Play(args.fileName, true);
            engine.ConsumeRecord(kCursorMusicPlay);
            engine.Advance();
            break;
        }
        // MusicPlayMiddle reads the same queue as MusicPlay, so it consumes the kCursorMusicPlay
        // record too.
        case kAdvMusicPlayMiddle: {
            ADVMusicPlayArgs args;
            engine.TakeMusicPlay(args);
            if (player) {
                // Position 0 means "go on with what was playing", whatever file is named.
                if (args.startSample != 0) {
                    player->PlayFrom(args.fileName, args.startSample, true);
                } else {
                    player->Resume(true);
                }
            }
            engine.ConsumeRecord(kCursorMusicPlay);
            engine.Advance();
            break;
        }
        case kAdvMusicStop: {
            ADVMusicStopArgs args;
            // The stop's record is read and consumed to keep its queue in step, but Stop uses none
            // of its values.
            engine.TakeMusicStop(args);
            if (player) player->Stop();
            engine.ConsumeRecord(kCursorMusicStop);
            engine.Advance();
            break;
        }
        default:
            break;
    }
}

}  // namespace halvenne
