// The audio manager: libraries shared by wave-pack name, the full tables, the off switch,
// the current stream player, and a close that leaves no voice, heap block or pool behind.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Sound/CWavePack.h"
#include "IOLib/CEnFile.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "TonalLib/CQW_StreamPlayer.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/TonalLib/TonalTestSupport.h"

using TonalTest::Audio;

TEST_F(Audio, LibrariesAreSharedByTheirPackNameWhateverTheExtension) {
    TonalTest::PutTestLibrary(rig.Files(), "Sfx\\a");
    ASSERT_TRUE(rig.Start());
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    CQW_SoundLib* first = manager->CreateSoundLib("Sfx\\a.rws", false, false);
    ASSERT_NE(first, nullptr);
    // The stored name carries .xml in place of the .rws asked for, which is how the request below,
    // in other letter case, finds the same library.
    EXPECT_STREQ(first->GetName(), "Sfx\\a.xml");
    EXPECT_EQ(first->GetSoundsNumber(), 3);
    CQW_SoundLib* second = manager->CreateSoundLib("SFX\\A.XML", false, false);
    EXPECT_EQ(second, first);
    EXPECT_EQ(manager->GetSoundLibRefCount(first->GetIndex()), 2);
    EXPECT_EQ(manager->GetSoundLibCount(), 1);
    // The first call only lowers the count from 2 to 1, so slot 0 keeps the library. The second
    // brings it to 0 and empties the slot, after which first must not be used.
    manager->DestroySoundLib(first);
    EXPECT_EQ(manager->GetSoundLib(0), first);
    manager->DestroySoundLib(first);
    EXPECT_EQ(manager->GetSoundLib(0), nullptr);
    EXPECT_EQ(manager->GetSoundLibCount(), 0);

    // A name without extension gets one; a pack that is not there leaves no library.
    EXPECT_NE(manager->CreateSoundLib("Sfx\\a", false, false), nullptr);
    // The emptied slot 0 is taken again, and its count starts anew at 1.
    EXPECT_EQ(manager->GetSoundLibRefCount(0), 1);
    EXPECT_EQ(manager->CreateSoundLib("Sfx\\missing.rws", false, false), nullptr);
    EXPECT_EQ(manager->GetSoundLibCount(), 1);
}

TEST_F(Audio, AShortNameIsUsedAsItStands) {
    TonalTest::PutTestLibrary(rig.Files(), "abc");  // "abc.xml" with the bank "abc.spt"
    // The pack's text is also stored under the bare name, because "abc" is looked up without an
    // added extension, unlike "Sfx\\a" in the test above.
    rig.Files().Put("abc", SoundTest::TestPackXml());
    ASSERT_TRUE(rig.Start());
    CQW_SoundLib* library = CQW_AudioManager::GetManager()->CreateSoundLib("abc", false, false);
    ASSERT_NE(library, nullptr);
    EXPECT_STREQ(library->GetName(), "abc");
}

TEST_F(Audio, FullTablesRefuseWithoutEvicting) {
    ASSERT_TRUE(rig.Start());
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    for (int i = 0; i < CQW_AudioManager::kMaxSoundLibs; ++i) {
        const std::string name = "Sfx\\lib" + std::to_string(i);
        TonalTest::PutTestLibrary(rig.Files(), name);
        ASSERT_NE(manager->CreateSoundLib((name + ".rws").c_str(), false, false), nullptr) << i;
    }
    // lib0 to lib19 fill the 20 slots. The files of this one are present too, so only the full
    // table can be the reason for the refusal.
    TonalTest::PutTestLibrary(rig.Files(), "Sfx\\lib20");
    EXPECT_EQ(manager->CreateSoundLib("Sfx\\lib20.rws", false, false), nullptr);
    EXPECT_EQ(manager->GetSoundLibCount(), 20);
    EXPECT_NE(manager->CreateSoundLib("Sfx\\lib7.xml", false, false), nullptr);  // shared still

    for (int i = 0; i < CQW_AudioManager::kMaxStreamPlayers; ++i) {
        // Players are not shared by name: the same name given 30 times takes 30 slots.
        ASSERT_NE(manager->CreateStreamPlayer("test", nullptr), nullptr) << i;
    }
    EXPECT_EQ(manager->CreateStreamPlayer("test", nullptr), nullptr);
    EXPECT_EQ(manager->GetStreamPlayerCount(), 30);
    // Slot 4 becomes the only hole in a full table, so the next player has to land there. The
    // pointer fifth is dead once the player is deleted.
    CQW_StreamPlayer* fifth = manager->GetStreamPlayer(4);
    manager->DeleteStreamPlayer(fifth);
    CQW_StreamPlayer* again = manager->CreateStreamPlayer("test", nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSlot(), 4);
}

TEST_F(Audio, WithAudioOffTheManagerExistsAndLoadsNothing) {
    // The pack is present, so the null library below comes from audio being off and not from a
    // missing file.
    TonalTest::PutTestLibrary(rig.Files(), "Sfx\\a");
    EXPECT_FALSE(rig.Start(true));
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(CQW_AudioManager::IsAudioStartupFailed());
    // The mixer and the juke box exist even though the start failed.
    EXPECT_NE(manager->GetMixer(), nullptr);
    EXPECT_NE(manager->GetJukeBox(), nullptr);
    EXPECT_EQ(manager->CreateSoundLib("Sfx\\a.rws", false, false), nullptr);
    // Without a device, the same.
    CQW_AudioManager::CloseManager(true);
    // The manager was closed first because a start that finds one keeps it unless told to start
    // again.
    EXPECT_FALSE(CQW_AudioManager::InitManagerWithDevice(nullptr, false, false));
    EXPECT_TRUE(CQW_AudioManager::IsAudioStartupFailed());
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetListener(), nullptr);
}

TEST_F(Audio, TheCurrentStreamPlayer) {
    ASSERT_TRUE(rig.Start());
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    CQW_StreamPlayer* first = manager->CreateStreamPlayer("a", nullptr);
    CQW_StreamPlayer* second = manager->CreateStreamPlayer("b", nullptr);
    // The order of these lines matters, because looking up a player by slot also makes it the
    // current one.
    EXPECT_EQ(manager->GetStreamPlayer(1), second);
    EXPECT_EQ(manager->GetCurrentStreamPlayer(), second);
    // Asking for an empty slot gives null and also leaves neither player current, as the next two
    // checks show; GetCurrentStreamPlayer then falls back to slot 0.
    EXPECT_EQ(manager->GetStreamPlayer(5), nullptr);
    EXPECT_FALSE(first->IsCurrent());
    EXPECT_FALSE(second->IsCurrent());
    EXPECT_EQ(manager->GetCurrentStreamPlayer(), first);  // slot 0's
    // The valid slots are 0 to 29, so these are the nearest values outside.
    EXPECT_EQ(manager->GetStreamPlayer(-1), nullptr);
    EXPECT_EQ(manager->GetStreamPlayer(30), nullptr);
}

TEST_F(Audio, ASecondStartKeepsTheManagerUnlessAskedToStartAgain) {
    TonalTest::PutTestLibrary(rig.Files(), "Sfx\\a");
    ASSERT_TRUE(rig.Start());
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    CQW_SoundLib* library = manager->CreateSoundLib("Sfx\\a.rws", false, false);
    // A sound is taken from the pool before the second start, so that start meets a manager in
    // use.
    CQW_Sound* sound = library->GetSoundTemplate(0)->GetSoundInstance();
    ASSERT_NE(sound, nullptr);
    neMultiListMng<CQW_Sound*>* pool = CQW_SoundTemplate::s_poSoundPool;
    // False here means that nothing was started anew, not that audio is unusable: the manager, the
    // pool and the library are the same objects as before.
    EXPECT_FALSE(rig.Start());
    EXPECT_EQ(CQW_AudioManager::GetManager(), manager);
    EXPECT_EQ(CQW_SoundTemplate::s_poSoundPool, pool);
    EXPECT_EQ(manager->GetSoundLib(0), library);
    // The last argument asks for a new start. That closes the old manager with its library, so the
    // pointers taken above are dead and the manager is fetched again.
    EXPECT_TRUE(CQW_AudioManager::InitManagerWithDevice(rig.Device(), false, true));
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 0);  // the old one was closed
}

TEST_F(Audio, ClosingFreesEveryVoiceAndEveryBlock) {
    TonalTest::PutTestLibrary(rig.Files(), "Sfx\\a");
    // This test puts no such album among the files, yet the preset is still counted below.
    rig.Files().Put("Music\\JukeBox.xml", "<JukeBox><Preset><szAlbumName>Music\\none.alb</szAlbumName>"
                                          "<Usage>Menu</Usage></Preset></JukeBox>");
    // Before the first start, an unforced close answers false and a forced one true. The forced
    // close also comes before the two readings below, so they describe the state with no manager.
    EXPECT_FALSE(CQW_AudioManager::CloseManager(false));
    EXPECT_TRUE(CQW_AudioManager::CloseManager(true));
    const int voices = TonalTest::VoicesHeld();
    // The external-memory heap is compared here; engine-allocator blocks left behind would
    // be reported by the leak checker of the sanitized build.
    const u32 external = EngineTest::HeapWatch::FreeExternalBytes();
    ASSERT_TRUE(rig.Start());
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    EXPECT_EQ(manager->GetJukeBox()->GetPresetCount(), 1);
    CQW_SoundLib* library = manager->CreateSoundLib("Sfx\\a.rws", false, false);
    ASSERT_NE(library, nullptr);
    for (unsigned int i = 0; i < 3; ++i) {
        CQW_Sound* sound = library->GetSoundTemplate(i)->GetSoundInstance();
        ASSERT_NE(sound, nullptr);
        // Looping keeps the sounds from ending by themselves, so they still hold voices when the
        // manager is closed.
        sound->SetLooping(true);
        sound->Play();
    }
    rig.Frames(2);
    // Without this check the last comparison of voices would also pass if no sound had ever taken
    // one.
    EXPECT_GT(TonalTest::VoicesHeld(), voices);
    // The sounds are still playing and the library is still held, so the close itself has to stop
    // and free them.
    EXPECT_TRUE(CQW_AudioManager::CloseManager(true));
    EXPECT_EQ(CQW_AudioManager::GetManager(), nullptr);
    EXPECT_EQ(CQW_SoundTemplate::s_poSoundPool, nullptr);
    EXPECT_FALSE(CEnFile::IsStaticResourcesAllocated());
    // The voices are counted after one more frame, so the count also reflects what that frame
    // gives back or takes.
    rig.Frames(1);
    EXPECT_EQ(TonalTest::VoicesHeld(), voices);
    EXPECT_EQ(EngineTest::HeapWatch::FreeExternalBytes(), external);
}
