// kavconv's cost for one icon each way, in memory: reading and writing the icon source file,
// PNG (at scale 1 and 8), X bitmap, PBM and text; and a contact sheet of 64 icons.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "converter/contact_sheet.h"
#include "converter/icon_source_format.h"
#include "pictures/pbm_format.h"
#include "pictures/png_format.h"
#include "pictures/text_format.h"
#include "pictures/xbm_format.h"

namespace {

// Builds the same icon on every call, so runs stay comparable. The casts keep only the low eight
// bits: row 7 gives 7 * 37 + 1 = 260, stored as 4 on the left, and 7 * 11 + 128 = 205 on the
// right.
icon::Icon Pattern() {
  icon::Icon picture;
  for (int row = 0; row < 32; ++row) {
    icon::LeftRow(picture, row) = static_cast<uint8_t>(row * 37 + 1);
    icon::RightRow(picture, row) = static_cast<uint8_t>(row * 11 + 0x80);
  }
  return picture;
}

// Callers encode the input once, as the argument, so the loop times decoding alone. Whatever
// decode returns must convert to pictures::Decoded.
template <typename Decode>
void Read(benchmark::State& state, const std::string& bytes, Decode decode) {
  for (auto _ : state) {
    pictures::Decoded read = decode(bytes);
    // Without this the compiler could drop the unused result and the work that made it.
    benchmark::DoNotOptimize(read);
  }
}

// The icon is made before the loop; each pass times the encoding and also the freeing of the
// string it returns.
template <typename Encode>
void Write(benchmark::State& state, Encode encode) {
  const icon::Icon picture = Pattern();
  for (auto _ : state) {
    std::string bytes = encode(picture);
    benchmark::DoNotOptimize(bytes);
  }
}

std::string Png(const icon::Icon& picture, int scale) {
  return pictures::EncodeBilevelPng(pictures::ScaledIcon(picture, scale));
}

void BM_ReadIconSource(benchmark::State& state) {
  Read(state, icon::IconSourceText(Pattern(), "BENCH"), [](const std::string& text) {
    // A new stream for each pass, since one shared between passes would already be read to its end
    // after the first.
    std::istringstream in(text);
    return converter::ReadIconSource(in);
  });
}
void BM_WriteIconSource(benchmark::State& state) {
  Write(state, [](const icon::Icon& i) { return icon::IconSourceText(i, "BENCH"); });
}
void BM_ReadPng(benchmark::State& state) {
  Read(state, Png(Pattern(), 1), [](const std::string& b) { return pictures::DecodePng(b); });
}
void BM_WritePng(benchmark::State& state) {
  Write(state, [](const icon::Icon& i) { return Png(i, 1); });
}
void BM_WritePngScale8(benchmark::State& state) {
  Write(state, [](const icon::Icon& i) { return Png(i, 8); });
}
void BM_ReadXbm(benchmark::State& state) {
  Read(state, pictures::EncodeXbm(Pattern(), "bench"),
       [](const std::string& b) { return pictures::DecodeXbm(b); });
}
void BM_WriteXbm(benchmark::State& state) {
  Write(state, [](const icon::Icon& i) { return pictures::EncodeXbm(i, "bench"); });
}
void BM_ReadPbm(benchmark::State& state) {
  Read(state, pictures::EncodePbm(Pattern()),
       [](const std::string& b) { return pictures::DecodePbm(b); });
}
void BM_WritePbm(benchmark::State& state) {
  Write(state, pictures::EncodePbm);
}
void BM_ReadText(benchmark::State& state) {
  Read(state, pictures::EncodeText(Pattern()),
       [](const std::string& b) { return pictures::DecodeText(b); });
}
void BM_WriteText(benchmark::State& state) {
  Write(state, pictures::EncodeText);
}
void BM_ContactSheetOf64(benchmark::State& state) {
  // Built outside the loop, so laying out, drawing and PNG encoding are what is timed. DrawSheet
  // caps 64 entries at 8 columns, which makes (64 + 7) / 8 = 8 full rows.
  const std::vector<converter::SheetEntry> entries(64, {"ICON0000.C", Pattern()});
  for (auto _ : state) {
    std::string png = pictures::EncodeBilevelPng(converter::DrawSheet(entries, 4));
    benchmark::DoNotOptimize(png);
  }
}

BENCHMARK(BM_ReadIconSource);
BENCHMARK(BM_WriteIconSource);
BENCHMARK(BM_ReadPng);
BENCHMARK(BM_WritePng);
BENCHMARK(BM_WritePngScale8);
BENCHMARK(BM_ReadXbm);
BENCHMARK(BM_WriteXbm);
BENCHMARK(BM_ReadPbm);
BENCHMARK(BM_WritePbm);
BENCHMARK(BM_ReadText);
BENCHMARK(BM_WriteText);
BENCHMARK(BM_ContactSheetOf64);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
