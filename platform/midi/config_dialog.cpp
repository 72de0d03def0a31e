/*
 * Builds a modal dialog for a Player's volume and SoundFont from an embedded form description, and
 * writes the edits back only when the dialog closes with OK. The constructor reads the description
 * into components and finds the edits and buttons by name. It then swaps in captions for the
 * user's language and fills the edits from the player. ShowConfigDialog owns the form for one
 * modal run and frees it on both the normal and the exception path.
 */
#include "platform/midi/config_dialog.h"

#include "platform/fw/application.h"
#include "platform/fw/label.h"
#include "platform/fw/registration.h"
#include "platform/rt/language.h"
#include "platform/rt/numtext.h"

namespace midi {

namespace {

// Object names here must match the FindComponent lookups in the constructor, because a mismatch
// leaves that pointer null.
const char* const kDescription = R"DFM(object MusicSettings: TMusicSettingsForm
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = '音楽の設定'
  ClientHeight = 132
  ClientWidth = 400
  Font.Height = -12
  Font.Name = 'IPAPGothic'
  Position = poMainFormCenter
  object VolumeLabel: TLabel
    Left = 12
    Top = 16
    Width = 90
    Height = 16
    Caption = '音量 (0-100)'
  end
  object VolumeEdit: TEdit
    Left = 110
    Top = 12
    Width = 60
    Height = 22
    TabOrder = 0
  end
  object SoundFontLabel: TLabel
    Left = 12
    Top = 50
    Width = 90
    Height = 16
    Caption = 'SoundFont'
  end
  object SoundFontEdit: TEdit
    Left = 110
    Top = 46
    Width = 278
    Height = 22
    TabOrder = 1
  end
  object OkButton: TButton
    Left = 212
    Top = 92
    Width = 84
    Height = 28
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 2
  end
  object CancelButton: TButton
    Left = 304
    Top = 92
    Width = 84
    Height = 28
    Cancel = True
    Caption = 'キャンセル'
    ModalResult = 2
    TabOrder = 3
  end
end
)DFM";

}  // namespace

const rt::ClassInfo& TMusicSettingsForm::StaticClassInfo() {
  // Built once, on the first call, as a function-local static whose base class info is
  // fw::TForm's.
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TMusicSettingsForm>("TMusicSettingsForm", &fw::TForm::StaticClassInfo()).build();
  return info;
}

TMusicSettingsForm::TMusicSettingsForm(fw::TComponent* owner, Player& player) : fw::TForm(owner), player_(player) {
  // This runs before ReadComponentText, so the framework classes the description names are
  // registered when it is read.
  fw::RegisterFrameworkClasses();
  fw::ReadComponentText(this, kDescription);
  VolumeEdit = dynamic_cast<fw::TEdit*>(FindComponent("VolumeEdit"));
  SoundFontEdit = dynamic_cast<fw::TEdit*>(FindComponent("SoundFontEdit"));
  OkButton = dynamic_cast<fw::TButton*>(FindComponent("OkButton"));
  CancelButton = dynamic_cast<fw::TButton*>(FindComponent("CancelButton"));
  // The description holds the Japanese texts; a reader of another language gets English.
  SetCaption(rt::UiText("Music settings", "音楽の設定"));
  // The label has no member of its own, so it is looked up only here and skipped if it is absent.
  if (auto* label = dynamic_cast<fw::TLabel*>(FindComponent("VolumeLabel")))
    label->SetCaption(rt::UiText("Volume (0-100)", "音量 (0-100)"));
  CancelButton->SetCaption(rt::UiText("Cancel", "キャンセル"));
  // The edits start from the player's state, so pressing OK without changes writes back the same
  // volume.
  VolumeEdit->SetText(rt::IntToStr(player.volume()));
  SoundFontEdit->SetText(player.soundFont());
}

void TMusicSettingsForm::Apply() {
  int32_t volume;
  // Text that is not an integer leaves the volume unchanged, while any integer is passed to
  // setVolume as it stands.
  if (rt::TryStrToInt(VolumeEdit->Text(), volume)) player_.setVolume(volume);
  // The SoundFont is loaded only when the path text differs from the current one, so an unchanged
  // path causes no reload.
  if (SoundFontEdit->Text() != player_.soundFont()) player_.loadSoundFont(SoundFontEdit->Text());
}

void ShowConfigDialog(Player& player, intptr_t) {
  auto* form = new TMusicSettingsForm(fw::Application(), player);
  form->AfterConstruction();
  try {
    if (form->ShowModal() == fw::mrOk) form->Apply();
  } catch (...) {
    // The form is freed before the exception is rethrown, so it does not outlive a failing
    // ShowModal or Apply.
    form->Free();
    throw;
  }
  form->Free();
}

}  // namespace midi
