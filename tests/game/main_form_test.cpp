/*
 * Drives the game's main form with no display, by calling its handlers directly. Each test gives
 * the form a save path and a certificate path of its own, builds it from an optional save file and
 * first argument, sets keys by hand, and moves it on. On the title it moves by calling the timer
 * handler; during a game it moves through the game's Step. The save file holds three CRLF-ended
 * lines: best score, play count and the music flag. The form reads it when it opens and writes it
 * at game over and when it closes. Key state is global, so TearDown releases every key before the
 * next test.
 */
#include "game/main_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/output.h"
#include "platform/fw/keys.h"
#include "platform/midi/ggs.h"
#include "platform/rt/random.h"
#include "tests/game/qt_environment.h"
#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"

namespace {

// Registered during static initialisation, so the Qt environment exists before any test runs.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new game_test::QtEnvironment);

using support_test::readFile;

// The real window's model, driven by its own handlers: no display, the sound pulled by nobody.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio::Output::instance().startPulled();
    // The process id in the name keeps test processes that run side by side from sharing one save
    // file.
    savePath = testing::TempDir() + "mirufen_sav_" + std::to_string(getpid()) + ".dat";
    // Set before open(), because the form reads the save file while it is being built, as the
    // first test's loaded score shows.
    game::TForm1::SaveFileName() = savePath;
    certificatePath = testing::TempDir() + "mirufen_certificate_" + std::to_string(getpid()) + ".txt";
    game::TForm1::CertificateFileName() = certificatePath;
  }
  void TearDown() override {
    fw::ReleaseAllKeys();
    std::remove(savePath.c_str());
    std::remove(certificatePath.c_str());
  }
  // An empty `saved` writes no file, so the form starts as on a first run, with music on.
  void open(const std::string& saved = "", const std::string& argument = "") {
    if (!saved.empty()) std::ofstream(savePath, std::ios::binary) << saved;
    game::TForm1::FirstArgument() = argument;
    form = new game::TForm1(nullptr);
    form->AfterConstruction();
  }
  // Freeing the form writes the save file, which is why the tests read it only after close().
  void close() {
    form->Free();
    form = nullptr;
  }
  void press(int vk, bool down = true) { fw::SetKeyDown(vk, down); }
  // Each pass is one firing of the title timer, called whether or not the timer is enabled.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) form->Timer1Timer(form->Timer1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) form->TheGame().Step();
  }

  std::string savePath, certificatePath;
  game::TForm1* form = nullptr;
};

TEST_F(MainFormTest, TheDescriptionMakesTheWindowAndItsComponents) {
  // Best score 120, seven plays, music off.
  open("120\r\n7\r\n0\r\n");
  EXPECT_EQ(form->Caption(), "ミルフェン  ver 1.75");
  EXPECT_EQ(form->ClientWidth(), 600);
  EXPECT_EQ(form->ClientHeight(), 450);
  EXPECT_EQ(form->Color(), fw::clBlack);
  ASSERT_NE(form->DDSD1, nullptr);
  EXPECT_EQ(form->Timer1->Interval(), 10u);
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_TRUE(form->Panel1->Visible());
  EXPECT_FALSE(form->Music->Visible());
  EXPECT_FALSE(form->Music->Checked());  // line 3 was "0"
  EXPECT_FALSE(form->Panel2->Visible());
  EXPECT_EQ(form->Label3->Caption(), "ミルフェン");
  EXPECT_EQ(form->Label4->Caption(), "-XWB 3.00- ");
  EXPECT_EQ(form->Label1->Caption(), "ハイスコア：120　　プレイ回数：7");
  EXPECT_NE(form->Scriptmemo->Lines()->Text().find("name=名前&score=点数&com=コメント"), std::string::npos);
  EXPECT_EQ(form->Cursor(), fw::crNone);
  // Tune 3 plays on the title and tune 1 during a game.
  EXPECT_EQ(midi::player().playingNumber(), 3);  // the title tune
  close();
  // Closing without a game writes the same three lines back unchanged.
  EXPECT_EQ(readFile(savePath), "120\r\n7\r\n0\r\n");
}

// A reader of Japanese reads the title screen in Japanese; anyone else reads our own texts in
// English beside the game's Japanese ones.
TEST_F(MainFormTest, TheTitleScreenFollowsTheUsersLanguage) {
  // LC_ALL overrides every other locale variable, so each Set alone decides the language the form
  // picks.
  support_test::TEnvVar language("LC_ALL", "C");
  std::vector<std::string> seen;
  for (const char* locale : {"ja_JP.UTF-8", "en_US.UTF-8"}) {
    language.Set(locale);
    open();
    seen.push_back(form->Music->Caption() + "|" + form->Label2->Caption() + "|" + form->Panel2->Caption());
    close();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "音楽|presented by XWB    移動: ← ↑ → ↓    ショット: Z / Space    ポーズ: Enter|スタート",
                      "Music|presented by XWB    move: ← ↑ → ↓    shot: Z / Space    pause: Enter|スタート"}));
}

TEST_F(MainFormTest, EnterOnTheTitleStartsAGameThatEndsBackOnTheTitleWithTheSaveWritten) {
  open();  // no save file yet: music on
  EXPECT_TRUE(form->Music->Checked());
  press(fw::VK_RETURN);
  // A play count of 1 after twenty ticks with Enter held shows that a held key does not start a
  // second game.
  ticks(20);  // held: one game only
  game::Game& g = form->TheGame();
  EXPECT_EQ(g.Running, 1);
  EXPECT_EQ(g.PlayCount, 1);
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_FALSE(form->Panel1->Visible());
  EXPECT_EQ(midi::player().playingNumber(), 1);
  // Releasing Enter here makes the later press a fresh one on the game-over screen.
  press(fw::VK_RETURN, false);

  // The score is set a frame before Life drops to 0, so game over records 345 as the best score
  // and writes "345", play count 1 and music 1.
  g.Score = 345;
  frames(1);
  g.Life = 0;
  frames(3);
  EXPECT_EQ(g.BestScore, 345);
  EXPECT_EQ(readFile(savePath), "345\r\n1\r\n1\r\n");
  press(fw::VK_RETURN);
  frames(1);  // the start's Enter was released, so this press goes back at once
  EXPECT_EQ(g.Running, 0);
  EXPECT_TRUE(form->Panel1->Visible());
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_EQ(form->Label1->Caption(), "ハイスコア：345　　プレイ回数：1");
  EXPECT_EQ(midi::player().playingNumber(), 3);
  ticks(5);  // Enter still held from the game-over screen: no new game
  EXPECT_EQ(g.Running, 0);
  // Only the music line changes; it is written at close.
  form->Music->SetChecked(false);
  close();
  EXPECT_EQ(readFile(savePath), "345\r\n1\r\n0\r\n");
}

TEST_F(MainFormTest, AccessCodesChangeTheCaptionAtTheStart) {
  open("", "tinkrow");
  press(fw::VK_RETURN);
  // The code given as the first argument takes effect when Enter starts the game, not when the
  // form opens.
  ticks(1);
  EXPECT_EQ(form->Caption(), "XWB2.51 .:debug mode :.");
  EXPECT_EQ(form->TheGame().Life, 1000000);
  close();
  open("", "farowlide");
  press(fw::VK_RETURN);
  ticks(1);
  EXPECT_EQ(form->Caption(), "ミルフェン  .:Cheat mode :.");
  close();
}

TEST_F(MainFormTest, EnterKeyPressPausesTheGameAndTheMusic) {
  open();
  press(fw::VK_RETURN);
  ticks(1);
  press(fw::VK_RETURN, false);
  // 13 is the carriage-return character that Enter produces; the handler takes it by reference.
  char enter = 13;
  form->FormKeyPress(form, enter);
  EXPECT_EQ(form->TheGame().Paused, 1);
  EXPECT_TRUE(midi::player().isPaused());
  form->FormKeyPress(form, enter);
  EXPECT_EQ(form->TheGame().Paused, 0);
  EXPECT_FALSE(midi::player().isPaused());
  close();
}

TEST_F(MainFormTest, DownShowsTheMusicBoxAndTheMenuPictureFollows) {
  open();
  press(fw::VK_DOWN);
  // Down is read by the title timer, so it acts through ticks, not game frames.
  ticks(3);
  EXPECT_TRUE(form->Music->Visible());
  EXPECT_EQ(form->Menu().MenuState, 1);
  fw::TBitmap* picture = form->Image1->Picture()->Bitmap();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 110);
  EXPECT_EQ(picture->Height(), 100);
  close();
}

}  // namespace
