// fontTools from the dependency script's python3-fonttools: an independent reading of a font's
// character map, and small fonts built on the spot (FontBuilder) for cases no installed font has.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kolt::test {

// The python that has fontTools (the system one first: a user's python may lack it); empty when
// none has.
inline std::string FontToolsPython() {
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    const std::string command = std::string(candidate) + " -c \"import fontTools\" >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return candidate;
  }
  return {};
}

// Runs a python script (written to scriptPath) and answers its standard output; false on failure.
inline bool RunFontToolsScript(const std::string& scriptPath, const std::string& script, std::string& output) {
  const std::string python = FontToolsPython();
  if (python.empty()) return false;
  {
    std::ofstream out(scriptPath);
    out << script;
    if (!out) return false;
  }
  FILE* pipe = popen((python + " '" + scriptPath + "'").c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  output.clear();
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  return pclose(pipe) == 0;
}

// The codes of the font's best Unicode character map that name a glyph other than .notdef, in
// ascending order.
inline bool FontToolsCmapCodes(const std::string& fontPath, const std::string& scriptPath,
                               std::vector<unsigned long>& codes) {
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(" + std::string("r'") + fontPath + "')\n"
      "order = f.getGlyphOrder()\n"
      "cmap = f.getBestCmap()\n"
      "for c in sorted(cmap):\n"
      "    if cmap[c] != order[0]:\n"
      "        print(c)\n";
  std::string output;
  if (!RunFontToolsScript(scriptPath, script, output)) return false;
  std::istringstream in(output);
  codes.clear();
  unsigned long code = 0;
  while (in >> code) codes.push_back(code);
  return true;
}

// Builds a TrueType font at fontPath. Each entry of glyphs is "code:shape", shape one of "box"
// (a shared missing-character box), "empty", or a digit 1-9 (a square of that many tenths of the
// em, distinct per digit); codes are decimal and may lie above U+FFFF.
inline bool BuildTestFont(const std::string& fontPath, const std::string& scriptPath,
                          const std::vector<std::string>& glyphs) {
  std::string entries;
  for (const std::string& g : glyphs) entries += "'" + g + "',";
  const std::string script =
      "from fontTools.fontBuilder import FontBuilder\n"
      "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
      "def square(n):\n"
      "    p = TTGlyphPen(None)\n"
      "    if n > 0:\n"
      "        s = n * 100\n"
      "        p.moveTo((50, 0)); p.lineTo((50, s)); p.lineTo((50 + s, s)); p.lineTo((50 + s, 0)); p.closePath()\n"
      "    return p.glyph()\n"
      "def triangle():\n"
      "    p = TTGlyphPen(None)\n"
      "    p.moveTo((50, 0)); p.lineTo((350, 700)); p.lineTo((650, 0)); p.closePath()\n"
      "    return p.glyph()\n"
      "entries = [" + entries + "]\n"
      "order = ['.notdef', 'box', 'empty']\n"
      "glyphs = {'.notdef': square(0), 'box': triangle(), 'empty': square(0)}\n"
      "cmap = {}\n"
      "for e in entries:\n"
      "    code, shape = e.split(':')\n"
      "    if shape in ('box', 'empty'):\n"
      "        name = shape\n"
      "    else:\n"
      "        name = 'sq' + shape\n"
      "        if name not in glyphs:\n"
      "            order.append(name); glyphs[name] = square(int(shape))\n"
      "    cmap[int(code)] = name\n"
      "fb = FontBuilder(1000, isTTF=True)\n"
      "fb.setupGlyphOrder(order)\n"
      "fb.setupCharacterMap(cmap)\n"
      "fb.setupGlyf(glyphs)\n"
      "fb.setupHorizontalMetrics({n: (1000, 50) for n in order})\n"
      "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
      "fb.setupNameTable({'familyName': 'Kolt Test', 'styleName': 'Regular'})\n"
      "fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)\n"
      "fb.setupPost()\n"
      "fb.save(r'" + fontPath + "')\n";
  std::string output;
  return RunFontToolsScript(scriptPath, script, output);
}

}  // namespace kolt::test
