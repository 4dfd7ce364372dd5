// Imports one SVG file as File > Import does, lays it on a page of the given size and writes it out
// again: as SVG through the SVG export, or as a 600 dpi PNG through the design renderer; prints the
// number of contours that draw. Or converts every SVG file of a folder to FCM as the batch
// converter does and prints the number converted. The whole-process side of bench/export-vs-rsvg.sh, beside
// rsvg-convert writing the same kind of file from the same input.
//
// Usage: bench_exportfile svg|png IN.svg OUT WIDTH_IN_THOUSANDTHS HEIGHT_IN_THOUSANDTHS
//        bench_exportfile fcm IN_FOLDER OUT_FOLDER
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CDW_FilePath.h"
#include "bench/support/DrawnContours.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/fcm/TDW_BatchFcmConverter.h"
#include "formats/svg/CDW_KoltObjectExporterSvg.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/TDW_DesignRenderer.h"

namespace {

using kolt::bench::Contours;
using kolt::bench::PrintContours;

int ConvertFolder(const char* source, const char* output) {
  TDW_BatchFcmConverter converter;
  converter.outputFolder = CDW_FilePath(output);
  converter.callbacks.keepStructure = false;
  converter.CollectDrop(CDW_FilePath(source), false);
  if (!converter.Run()) {
    std::fprintf(stderr, "%s: conversion failed\n", source);
    return 1;
  }
  std::printf("%d\n", static_cast<int>(converter.GetConvertedCount()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "fcm" && argc == 4) return ConvertFolder(argv[2], argv[3]);
  if ((kind != "svg" && kind != "png") || argc != 6) {
    std::fprintf(stderr,
                 "usage: %s svg|png IN.svg OUT WIDTH_IN_THOUSANDTHS HEIGHT_IN_THOUSANDTHS\n"
                 "       %s fcm IN_FOLDER OUT_FOLDER\n",
                 argv[0], argv[0]);
    return 2;
  }
  SetSvgImportDpi(96);
  TDW_KoltDocument document;
  // The renderer lays a vertical mat out as the canvas shows it: its width across, its height down.
  if (!document.SetMatSizeThousandths(std::atoi(argv[4]), std::atoi(argv[5]))) {
    std::fprintf(stderr, "bad page size %s x %s\n", argv[4], argv[5]);
    return 2;
  }
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  CDW_KoltObjectImporterSvg importer;
  CDW_KoltObject* imported = importer.Import(CDW_FilePath(argv[2]), 0);
  if (imported == nullptr) {
    std::fprintf(stderr, "%s: nothing imported\n", argv[2]);
    return 1;
  }
  Contours count;
  kolt::bench::CountContours(imported, count);
  page->GetRoot()->AddChild(imported);
  bool written = false;
  if (kind == "svg") {
    CDW_KoltObjectExporterSvg exporter;
    TDW_ExportOptions options;
    options.unit = TDW_ExportOptions::kUnitInches;
    written = exporter.Export(&document, page, CDW_FilePath(argv[3]), &options);
  } else {
    TDW_DesignRenderer renderer;
    TDW_RenderOptions options;
    renderer.Init();
    options.Init();
    options.horizontalResolution = options.verticalResolution = 600;
    written = renderer.Setup(&document, page, options) && renderer.RenderToPng(CDW_FilePath(argv[3]));
    renderer.Release();
  }
  if (!written) {
    std::fprintf(stderr, "%s: not written\n", argv[3]);
    return 1;
  }
  PrintContours(count);
  return 0;
}
