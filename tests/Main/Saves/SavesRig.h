// What the save tests share: a block written into a buffer of its own size (pre-filled,
// so that bytes a block leaves show), and the game model over the sample disc's career.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "IOLib/CEnFile.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_SaveBlock.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "tests/Main/Career/CareerTestSupport.h"

namespace SavesTest {

using Bytes = std::vector<unsigned char>;

inline Bytes Write(CDUX_SaveBlock& block, unsigned char fill = 0xAB) {
    Bytes out(static_cast<size_t>(block.GetBufferSize()), fill);
    EXPECT_EQ(block.CopyToBuffer(out.data()), 1);
    return out;
}

inline int Read(CDUX_SaveBlock& block, const Bytes& bytes) {
    return block.ReadFromBytes(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// The game model with the sample disc's career, both load steps, as a new career.
class SampleModel : public ::testing::Test {
protected:
    SampleModel() : disc(RR_SAMPLE_DISC) {}
    void SetUp() override {
        ASSERT_TRUE(disc.Ok());
        // The menus' shared dictionary is a file of the disc, beside the archive.
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        texts.LoadDictionary("Menu\\Text\\Common.xml");
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        ASSERT_NE(texts.GetDictionary(0), nullptr);
        Career().InitRPG_Step1();
        Career().InitRPG_Step2(&texts);
        Career().Reset();
    }
    CQW_RPG_System& Career() { return *model.GetRPGSystem(); }

    CareerTest::SampleDisc disc;
    CQW_ZTextMng texts;
    CDUX_GameModel model;
};

}  // namespace SavesTest
