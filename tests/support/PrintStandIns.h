// Printing without a print service: destinations the test lists itself, a stand-in `lp` first on
// PATH that keeps its arguments and a copy of the file it was given, and what pdfinfo and
// pdfimages say about a PDF. Header-only; one stand-in at a time per test program.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PrintManager.h"
#include "platform/ProcessSpawn.h"
#include "tests/support/TempDir.h"

namespace kolt::test {

// The listing PMCreateSession and friends see while the scope lives; no print service is asked.
class FakeDestinations {
 public:
  explicit FakeDestinations(std::vector<PMDestination> list) {
    List() = std::move(list);
    PMSetDestinationLister(&FakeDestinations::Lister);
  }
  ~FakeDestinations() {
    PMSetDestinationLister(nullptr);
    List().clear();
  }
  FakeDestinations(const FakeDestinations&) = delete;
  FakeDestinations& operator=(const FakeDestinations&) = delete;

  static std::vector<PMDestination>& List() {
    static std::vector<PMDestination> list;
    return list;
  }

 private:
  static bool Lister(std::vector<PMDestination>& destinations, std::string& error) {
    (void)error;
    destinations = List();
    return true;
  }
};

// A destination with one paper (points) and margins, resolution 0 for "not given".
inline PMDestination FakeDestination(const std::string& name, bool isDefault, double width, double height,
                                     double margin, double resolution) {
  PMDestination d;
  d.name = name;
  d.isDefault = isDefault;
  PMPaper paper;
  paper.name = name + "-paper";
  paper.width = width;
  paper.height = height;
  paper.left = paper.top = paper.right = paper.bottom = margin;
  d.papers = {paper};
  d.resolutionX = d.resolutionY = resolution;
  return d;
}

// Sets an environment variable for the scope (unset restores "not set").
class EnvScope {
 public:
  EnvScope(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

// `lp` in a folder put first on PATH: writes its arguments, one a line, to args, copies its last
// argument to printed.pdf and exits with the given status.
class StandInLp {
 public:
  explicit StandInLp(int exitStatus = 0)
      : path_("PATH", folder_.path() + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin")) {
    std::ostringstream script;
    script << "#!/bin/sh\n"
           << "printf '%s\\n' \"$@\" > '" << folder_.File("args") << "'\n"
           << "for last in \"$@\"; do :; done\n"
           << "cp \"$last\" '" << folder_.File("printed.pdf") << "'\n"
           << "exit " << exitStatus << "\n";
    WriteFileBytes(folder_.File("lp"), script.str());
    chmod(folder_.File("lp").c_str(), 0700);
  }

  bool WasRun() const { struct stat s; return stat(folder_.File("args").c_str(), &s) == 0; }
  std::vector<std::string> Arguments() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFileBytes(folder_.File("args")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string Printed() const { return folder_.File("printed.pdf"); }

 private:
  TempDir folder_;
  EnvScope path_;
};

// What pdfinfo reports: the page count and the first page's size in points.
struct PdfFacts {
  int pages = -1;
  double width = 0, height = 0;
};

inline PdfFacts ReadPdfInfo(const std::string& pdf) {
  PdfFacts facts;
  kolt::platform::ProcessResult run;
  if (!kolt::platform::RunProcess({"pdfinfo", pdf}, run) || run.exitStatus != 0) return facts;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Pages:", 0) == 0) facts.pages = std::atoi(line.substr(6).c_str());
    if (line.rfind("Page size:", 0) == 0) {
      std::istringstream size(line.substr(10));
      std::string by;
      size >> facts.width >> by >> facts.height;
    }
  }
  return facts;
}

// One row of `pdfimages -list`.
struct PdfImage {
  std::string type;
  int width = 0, height = 0;
  int ppiX = 0, ppiY = 0;
};

inline std::vector<PdfImage> ListPdfImages(const std::string& pdf) {
  std::vector<PdfImage> images;
  kolt::platform::ProcessResult run;
  if (!kolt::platform::RunProcess({"pdfimages", "-list", pdf}, run) || run.exitStatus != 0) return images;
  std::istringstream in(run.output);
  std::string line;
  std::getline(in, line);  // header
  std::getline(in, line);  // rule
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::vector<std::string> f;
    for (std::string word; row >> word;) f.push_back(word);
    if (f.size() < 14) continue;
    PdfImage image;
    image.type = f[2];
    image.width = std::atoi(f[3].c_str());
    image.height = std::atoi(f[4].c_str());
    image.ppiX = std::atoi(f[12].c_str());
    image.ppiY = std::atoi(f[13].c_str());
    images.push_back(image);
  }
  return images;
}

}  // namespace kolt::test
