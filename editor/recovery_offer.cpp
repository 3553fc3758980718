// The copies of ended kavs offered back at start, one box at a time (RECOVER, DISCARD, LATER),
// and the box that says a file just loaded is open in another kav.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/recovery_copy.h"
#include "editor/undo_history.h"
#include "platform/dos/display_name.h"
#include "platform/dos/dos_files.h"

namespace editor {
namespace {

struct Offer {
  std::vector<RecoveryCopy> copies;  // still to be offered, the next one first
  void (*then)() = nullptr;
  bool recovered = false;
};

Offer& TheOffer() {
  static Offer offer;
  return offer;
}

std::string ShownName(const std::string& path) {
  return platform::DisplayName(path.substr(path.find_last_of('/') + 1));
}

void OfferNext();

void EndOffer() {
  Offer& offer = TheOffer();
  offer.copies.clear();
  LetGoOfEndedCopies();
  if (void (*then)() = std::exchange(offer.then, nullptr)) then();
}

void Answered() {
  TheOffer().copies.erase(TheOffer().copies.begin());
  OfferNext();
}

// The work comes back as unsaved work for its file, one undo step above what stood before.
int RecoverAnswer(FrameHandle frame, AreaHandle area) {
  if (!AnswerBox(frame, area)) return 0;
  Offer& offer = TheOffer();
  const RecoveryCopy copy = offer.copies.front();
  const icon::Icon before = IconBitmap;
  IconBitmap = copy.icon;
  RecordUndoStepFrom(before);
  CurrentFilePath = copy.for_file;
  ModifiedFlag = 1;
  ShowFileInTitle();
  ShowFileName(copy.for_file);
  RepaintIcon();
  // This kav's own copy first: a kill in between leaves two copies, never none.
  WriteRecoveryCopyNow();
  if (!OwnRecoveryCopyPath().empty()) DiscardEndedCopy(copy.path);
  offer.recovered = true;
  EndOffer();
  return 0;
}

int DiscardAnswer(FrameHandle frame, AreaHandle area) {
  if (!AnswerBox(frame, area)) return 0;
  DiscardEndedCopy(TheOffer().copies.front().path);
  Answered();
  return 0;
}

int LaterAnswer(FrameHandle frame, AreaHandle area) {
  if (!AnswerBox(frame, area)) return 0;
  LetGoOfEndedCopy(TheOffer().copies.front().path);
  Answered();
  return 0;
}

// "Unsaved work on SMILE.C from 2027-01-03 12:14", the box as wide as its text needs.
void ShowOfferBox(const RecoveryCopy& copy) {
  const std::string what = copy.for_file.empty() ? "Unsaved unnamed icon"
                                                 : "Unsaved work on " + ShownName(copy.for_file);
  const std::string text = what + " from " + RecoveryCopyTime(copy);
  const int width = std::max(250, 8 * static_cast<int>(text.size()) + 32);
  const BoxButton buttons[3] = {{10, 20, 76, 40, 5, 5, "RECOVER", RecoverAnswer},
                                {88, 20, 154, 40, 5, 5, "DISCARD", DiscardAnswer},
                                {166, 20, 216, 40, 5, 5, "LATER", LaterAnswer}};
  ShowMessageBox(100, 100, 100 + width, 150, text.c_str(), buttons, 3, 143, 130);
}

void OfferNext() {
  Offer& offer = TheOffer();
  if (offer.copies.empty()) {
    EndOffer();
    return;
  }
  ShowOfferBox(offer.copies.front());
}

}  // namespace

void OfferRecoveryCopies(void (*then)()) {
  Offer& offer = TheOffer();
  offer = Offer{};
  offer.then = then;
  const std::string first_for =
      CommandLineFile.empty()
          ? ""
          : AbsoluteFilePath(FileForChosenName(platform::UpperCaseFileName(CommandLineFile)));
  offer.copies = TakeEndedKavsCopies(first_for);
  OfferNext();
}

void ResetRecoveryOffer() {
  TheOffer() = Offer{};
}

bool RecoveredAtStart() {
  return TheOffer().recovered;
}

void SayIfOpenInAnotherKav(const std::string& file) {
  if (FileOpenInAnotherKav(file)) ShowTextBox(ShownName(file) + " is open in another kav");
}

}  // namespace editor
