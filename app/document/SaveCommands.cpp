/*
 * Saves a document either as a text file with a companion bitmap or as a bitmap alone, choosing by
 * the lower-cased extension of the target name. SaveFileAs builds the save dialog request, marks
 * the bitmap dirty when the name or the image's format changes, confirms any replacement and then
 * calls SaveFile. SaveFile gathers the bitmap bytes and the document text, hands them to
 * WriteFilesWithPrompt in bitmap-then-text order, and only after that succeeds does it clear the
 * dirty flags, record the new names and refresh the captions. FileSaveCommands offers both through
 * one DocumentSaveService instance.
 */
#include "app/document/SaveCommands.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/analysis/KeywordSection.h"
#include "app/document/DocumentSaveService.h"
#include "app/document/DocumentTextFile.h"
#include "app/document/FilePaths.h"
#include "app/document/OutputViewCaptions.h"
#include "app/document/PromptedFileWrite.h"
#include "app/document/SaveDialog.h"
#include "app/document/clsDocument.h"
#include "platform/registry/GeneralSettings.h"
#include "platform/ui/MessageService.h"

namespace orvale {

namespace {

void UpdateCaptions(clsDocument& doc) {
  // The image view always takes the display name; output view captions are set only when those
  // views exist, for every form type from kSurfacePlot to kGridResults inclusive.
  doc.Views().SetCaption(viewtype::kImage, DocumentDisplayName(doc));
  if (!doc.OutputViewsExist) return;
  for (std::int32_t formType = viewtype::kSurfacePlot; formType <= viewtype::kGridResults; ++formType)
    doc.Views().SetCaption(formType, OutputViewCaption(doc, formType));
}

// Decides whether a document with no file name yet is proposed as an .ovd document rather than as
// a bitmap: any output view, aperture shape, obstruction shape or fringe counts.
bool HasAnalysisData(const clsDocument& doc) {
  return doc.OutputViewsExist || doc.Aperture.GetShapeType() != clsShape::kNone ||
         doc.Obstruction.GetShapeType() != clsShape::kNone || doc.Fringes.NumFringes() > 0;
}

std::string WithExtensionIfNone(const std::string& name, std::string_view extension) {
  // "scan" becomes "scan.bmp", while "scan.jpg" keeps its own extension.
  return GetFileExtension(name).empty() ? name + std::string(extension) : name;
}

class FileSaveService final : public DocumentSaveService {
 public:
  // The qualified names reach the free functions, which the member names would otherwise hide.
  bool SaveFile(const std::string& FileName, clsDocument& doc) override {
    return orvale::SaveFile(FileName, doc);
  }
  bool SaveFileAs(clsDocument& doc, bool AsBitmap) override {
    return orvale::SaveFileAs(doc, AsBitmap);
  }
};

}  // namespace

bool SaveFile(const std::string& FileName, clsDocument& doc) {
  const std::string folder = GetFilePath(FileName);
  const std::string extension = LowerKey(GetFileExtension(FileName));
  // The extension is lower-cased first, so "OVD" and "Ovd" also save as a document.
  const bool asDocument = extension == "ovd";
  std::string bitmap;
  bool writeBitmap = false;
  if (asDocument) {
    bitmap = JoinFilePath(folder, GetFileTitle(FileName, true) + ".bmp");
    // A document saved into another folder or under another name takes its image along.
    writeBitmap = !doc.BlankImage && (doc.BMPDirty || !FileExists(bitmap));
  } else if (extension == "bmp") {
    // A bitmap-only save of a blank image is refused before anything is written.
    if (doc.BlankImage) {
      ShowMessage("Cannot save a blank image", mb::kOk | mb::kIconExclamation, "Warning");
      return false;
    }
    bitmap = FileName;
    writeBitmap = true;
  } else {
    // Any other extension, including none at all, ends here without writing.
    ShowMessage("Unknown file type.\nCould not save " + FileName, mb::kOk, "Save File As");
    return false;
  }

  std::optional<std::vector<std::uint8_t>> bitmapBytes;
  if (writeBitmap) {
    bitmapBytes = doc.BitmapFileBytes();
    // When the bitmap bytes cannot be produced, nothing at all is written.
    if (!bitmapBytes) return false;
  }
  const std::string text = asDocument ? DocumentText(doc) : std::string();
  // Both views point into the local bytes and the local text, which stay alive until
  // WriteFilesWithPrompt has returned.
  const std::string_view bitmapPart =
      bitmapBytes ? std::string_view(reinterpret_cast<const char*>(bitmapBytes->data()), bitmapBytes->size())
                  : std::string_view();
  const std::string_view textPart(text);
  // Both files or neither: the text names its bitmap, so the bitmap goes in place first,
  // the text after it, and the previous bitmap comes back when the text cannot follow.
  std::vector<PromptedFile> files;
  if (writeBitmap) files.push_back({bitmap, std::span<const std::string_view>(&bitmapPart, 1)});
  if (asDocument) files.push_back({FileName, std::span<const std::string_view>(&textPart, 1)});
  // On failure the dirty flags, file names and captions stay as they were.
  if (!WriteFilesWithPrompt(files)) return false;

  if (asDocument) {
    doc.DocDirty = false;
    doc.DocumentFileName = GetFileTitle(FileName, false);
    doc.DocumentFilePath = folder;
  }
  // A document save that skipped the bitmap leaves BMPDirty and ImageFileName untouched.
  if (writeBitmap) {
    doc.BMPDirty = false;
    doc.ImageFileName = GetFileTitle(bitmap, false);
    // The averaging and math lists show the new name.
    doc.UpdateAverageList();
  }
  UpdateCaptions(doc);
  return true;
}

bool SaveFileAs(clsDocument& doc, bool AsBitmap) {
  FileDialogRequest request;
  request.Filter = "Bitmap Files (*.bmp)|*.bmp|Orvale Documents (*.ovd)|*.ovd";
  request.FilterIndex = doc.Settings().SaveFileFilter;
  request.HelpContext = 1104;
  std::string proposed;
  if (AsBitmap) {
    // In this branch `proposed` stays empty, so any chosen name whose title is not empty marks the
    // bitmap dirty below.
    request.FileName = WithExtensionIfNone(doc.ImageFileName, ".bmp");
    request.FilterIndex = 1;
  } else {
    request.FileName = doc.DocumentFileName;
    request.FilterIndex = 2;
    // With no document name yet, a document holding analysis data is proposed as .ovd; otherwise
    // the image is proposed as a bitmap, with the bitmap filter selected.
    if (request.FileName.empty()) {
      if (HasAnalysisData(doc)) {
        request.FileName = ProposedName(doc.ImageFileName, ".ovd");
      } else {
        request.FileName = WithExtensionIfNone(doc.ImageFileName, ".bmp");
        request.FilterIndex = 1;
      }
    }
    proposed = request.FileName;
  }

  FileDialogAnswer answer;
  const std::string chosen = AskSaveFileName(doc, request, &answer);
  // Cancelling leaves the stored filter alone; otherwise the chosen filter is remembered, even
  // when the name comes back empty.
  if (answer.Cancelled) return false;
  doc.Settings().SaveFileFilter = answer.FilterIndex;
  if (chosen.empty()) return false;

  // A new name, or a picture that came from another format, needs its bitmap written.
  if (GetFileTitle(chosen, false) != proposed) doc.BMPDirty = true;
  const std::string& image = doc.ImageFileName;
  // Compares the last three characters, lower-cased: "scan.JPG" gives "jpg", which is not "bmp",
  // so the bitmap is marked dirty; names shorter than three characters are compared whole.
  if (LowerKey(image.size() >= 3 ? image.substr(image.size() - 3) : image) != "bmp")
    doc.BMPDirty = true;

  // When the user declines to replace an existing file, nothing is written.
  if (!ConfirmReplace(chosen)) return false;
  return SaveFile(chosen, doc);
}

DocumentSaveService& FileSaveCommands() {
  // A function-local static, built on the first call and shared by every caller.
  static FileSaveService service;
  return service;
}

}  // namespace orvale
