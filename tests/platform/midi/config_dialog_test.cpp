/*
 * Tests the MIDI music settings dialog by running it through a scripted dialog service, which
 * records each call and lets a callback fill in the form and pick the modal result. gtest builds a
 * new fixture for each test, so each test gets its own mixer, player and scripted dialogs. The
 * scripted dialogs stay installed for the fixture's lifetime through a scope object. One GUI
 * application is shared by the whole suite. The tests check four things: OK writes the volume and
 * sound font back to the player, Cancel or an unparseable volume leaves the player alone, the
 * texts follow LC_ALL, and the game's configuration entry point reaches the dialog.
 */
#include "platform/midi/config_dialog.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>
#include <vector>

#include "platform/fw/application.h"
#include "platform/fw/dialogs.h"
#include "platform/fw/label.h"
#include "platform/audio/output.h"
#include "platform/midi/ggs.h"
#include "tests/support/env_var.h"

namespace {

class ConfigDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt keeps a reference to argc and the argv pointers after construction, so they are static
    // and outlive the application object.
    static int argc = 1;
    static char name[] = "midi_config_tests";
    static char* argv[] = {name, nullptr};
    // An application left by another suite is reused; app then stays null, and the delete in
    // TearDownTestSuite does nothing.
    if (!QGuiApplication::instance()) app = new QGuiApplication(argc, argv);  // fonts for the form
  }
  static void TearDownTestSuite() {
    fw::DestroyApplication();  // the forms' fonts go before the font system does
    delete app;
    app = nullptr;
  }
  static QGuiApplication* app;
  // Declaration order is construction order: the mixer must exist before the player that takes it,
  // and the scope comes after the dialogs, so it is destroyed first and uninstalls them while they
  // still exist.
  audio::Mixer mixer;
  midi::Player player{mixer};
  fw::TScriptedDialogs dialogs;
  fw::TDialogServiceScope scope{&dialogs};
};
QGuiApplication* ConfigDialogTest::app = nullptr;

TEST_F(ConfigDialogTest, OkAppliesTheVolumeAndTheSoundFont) {
  player.setVolume(40);
  dialogs.OnModal = [](fw::TCustomForm& form) {
    auto& f = dynamic_cast<midi::TMusicSettingsForm&>(form);
    // The form opens with the player's current value as text, set to 40 just above.
    EXPECT_EQ(f.VolumeEdit->Text(), "40");
    f.VolumeEdit->SetText("75");
    // A path to a file that does not exist is still stored on OK, yet the player does not become
    // ready, as the checks below show.
    f.SoundFontEdit->SetText("/nonexistent.sf2");
    return fw::mrOk;
  };
  midi::ShowConfigDialog(player, 0);
  EXPECT_EQ(player.volume(), 75);
  EXPECT_EQ(player.soundFont(), "/nonexistent.sf2");
  EXPECT_FALSE(player.ready());
  // Exactly one modal run was recorded for the single ShowConfigDialog call.
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].kind, "modal");
}

TEST_F(ConfigDialogTest, CancelOrNonsenseChangesNothing) {
  player.setVolume(40);
  dialogs.OnModal = [](fw::TCustomForm& form) {
    // Even an in-range value such as 0 must be discarded when the result is Cancel.
    dynamic_cast<midi::TMusicSettingsForm&>(form).VolumeEdit->SetText("0");
    return fw::mrCancel;
  };
  midi::ShowConfigDialog(player, 0);
  EXPECT_EQ(player.volume(), 40);
  dialogs.OnModal = [](fw::TCustomForm& form) {
    // OK with text that is not a number must leave the earlier volume of 40 in place.
    dynamic_cast<midi::TMusicSettingsForm&>(form).VolumeEdit->SetText("loud");
    return fw::mrOk;
  };
  midi::ShowConfigDialog(player, 0);
  EXPECT_EQ(player.volume(), 40);
}

// Its texts are Japanese for a reader of Japanese and English for anyone else.
TEST_F(ConfigDialogTest, TextsFollowTheUsersLanguage) {
  std::vector<std::string> seen;
  dialogs.OnModal = [&](fw::TCustomForm& form) {
    auto& f = dynamic_cast<midi::TMusicSettingsForm&>(form);
    seen.push_back(f.Caption() + "|" + dynamic_cast<fw::TLabel*>(f.FindComponent("VolumeLabel"))->Caption() + "|" +
                   f.OkButton->Caption() + "|" + f.CancelButton->Caption());
    return fw::mrCancel;
  };
  support_test::TEnvVar language("LC_ALL", "C");
  // Each locale adds one entry to seen, so the expected vector lists the Japanese texts, then
  // English, then C, which falls back to English.
  for (const char* locale : {"ja_JP.UTF-8", "en_US.UTF-8", "C"}) {
    language.Set(locale);
    midi::ShowConfigDialog(player, 0);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"音楽の設定|音量 (0-100)|OK|キャンセル",
                                            "Music settings|Volume (0-100)|OK|Cancel",
                                            "Music settings|Volume (0-100)|OK|Cancel"}));
}

// The game reaches the dialog through the music player's configuration call.
TEST_F(ConfigDialogTest, TheConfigurationCallShowsIt) {
  audio::Output::instance().startPulled();
  // The configuration call reaches the dialog only through this registered function; it is cleared
  // again below so later tests do not reach this fixture's dialogs.
  midi::setConfigDialog(midi::ShowConfigDialog);
  dialogs.OnModal = [](fw::TCustomForm&) { return fw::mrCancel; };
  // Even though the script answers Cancel, the configuration call still reports kGGSOk.
  EXPECT_EQ(midi::GGSConfigDlg(0), midi::kGGSOk);
  EXPECT_EQ(dialogs.Log.size(), 1u);
  midi::setConfigDialog(nullptr);
  midi::GGSFree();
}

}  // namespace
