// kavconv's run: the command line is checked as a whole first (every name's format, the
// option values), so a usage error writes nothing; then each input is read, converted and
// written. Every output goes through the atomic replace of the DOS file services, so a
// failure leaves no partial file and the old one intact, and an output that is one of the
// inputs (by its name, a letter-case variant or a link) is refused before anything is written.
// With several inputs each failure is named and the highest exit code stands.
#include "converter/kavconv.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "converter/contact_sheet.h"
#include "converter/icon_source_format.h"
#include "pictures/picture_file.h"
#include "pictures/png_format.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/file_batch.h"
#include "platform/dos/terminal_name.h"

namespace converter {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kVersion = "kavconv 1.04\n";
constexpr std::string_view kUsageText =
    "Usage: kavconv [--scale N] IN OUT\n"
    "       kavconv [--scale N] --to FORMAT IN...\n"
    "       kavconv [--scale N] --sheet SHEET.png IN...\n"
    "Converts 16x32 icons between icon source files (.C), PNG (.png), X bitmaps (.xbm),\n"
    "PBM bitmaps (.pbm) and text (.txt; - is standard input or output).\n"
    "\n"
    "  --to FORMAT       write each input beside it as FORMAT (c, png, xbm, pbm or txt)\n"
    "  --sheet SHEET.png draw every input, named, on one contact sheet\n"
    "  --scale N         enlarge PNG output N times, 1 to 32 (default 1; 4 for a sheet)\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "Exit codes: 0 done, 1 usage error, 2 an input cannot be read, 3 an input is not an\n"
    "icon, 4 an output cannot be written.\n";
constexpr int kLargestScale = 32;

// Every format but the icon source file is a picture format.
constexpr std::pair<Format, pictures::PictureFormat> kPictureFormats[] = {
    {Format::kPng, pictures::PictureFormat::kPng},
    {Format::kXbm, pictures::PictureFormat::kXbm},
    {Format::kPbm, pictures::PictureFormat::kPbm},
    {Format::kText, pictures::PictureFormat::kText},
};

// A name as the messages show it: standard input by its name, control bytes escaped.
std::string Shown(const std::string& path) {
  return path == "-" ? "standard input" : platform::ForTerminal(path);
}

pictures::PictureFormat PictureFormatOf(Format format) {
  for (const auto& [ours, picture] : kPictureFormats)
    if (ours == format) return picture;
  return pictures::PictureFormat::kText;
}

std::optional<Format> FormatNamed(std::string_view name) {
  if (name == ".c" || name == ".C") return Format::kIconSource;
  const std::optional<pictures::PictureFormat> picture = pictures::PictureFormatOfExtension(name);
  for (const auto& [ours, theirs] : kPictureFormats)
    if (picture == theirs) return ours;
  return std::nullopt;
}

std::string ExtensionOf(Format format) {
  if (format == Format::kIconSource) return ".C";
  return std::string(pictures::ExtensionOf(PictureFormatOf(format)));
}

// Thrown for bad usage below RunKavconv, which catches it, prints the message and returns kUsage.
struct UsageError {
  std::string message;
};

struct Options {
  std::optional<Format> to;
  std::optional<std::string> sheet;
  // Stays unset when not given, so a mode can pick its own default (1, or 4 for a sheet) and
  // refuse the option for other output than PNG.
  std::optional<int> scale;
  std::vector<std::string> files;
  bool help = false;
  bool version = false;
};

int ParseScale(const std::string& value) {
  if (value.empty() || value.size() > 2 ||
      !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw UsageError{"--scale takes a whole number from 1 to 32, not '" + Shown(value) + "'"};
  const int scale = std::stoi(value);
  if (scale < 1 || scale > kLargestScale)
    throw UsageError{"--scale takes a whole number from 1 to 32, not '" + Shown(value) + "'"};
  return scale;
}

Options ParseArguments(std::span<const std::string> arguments) {
  Options options;
  bool only_files = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (only_files || argument == "-" || argument.empty() || argument[0] != '-') {
      options.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      only_files = true;
      continue;
    }
    if (argument == "--help") {
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }
    // --name VALUE or --name=VALUE
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (name != "--to" && name != "--sheet" && name != "--scale")
      throw UsageError{"unknown option '" + Shown(argument) + "'"};
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      throw UsageError{name + " needs a value"};
    }
    if (name == "--to") {
      options.to = FormatNamed(value.starts_with(".") ? value : "." + value);
      if (!options.to)
        throw UsageError{"--to takes c, png, xbm, pbm or txt, not '" + Shown(value) + "'"};
    } else if (name == "--sheet") {
      options.sheet = value;
    } else {
      options.scale = ParseScale(value);
    }
  }
  return options;
}

Format CheckedFormat(const std::string& path) {
  const std::optional<Format> format = FormatOfPath(path);
  if (!format)
    throw UsageError{Shown(path) +
                     ": unknown format; the formats are .C, .png, .xbm, .pbm, .txt and -"};
  return *format;
}

// Compares the files themselves, not the spelling of their paths. The error_code overload returns
// false instead of throwing, so an output that does not exist yet matches no input.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(platform::ResolveCaseVariant(a), platform::ResolveCaseVariant(b), error);
}

// The file written for an output name, and the one read for an input name: an icon source
// name goes through kav's name rule.
std::string WrittenPath(const std::string& given, Format format) {
  return format == Format::kIconSource ? IconSourcePathFor(given).path : given;
}
std::string ReadPath(const std::string& given) {
  return given != "-" && FormatOfPath(given) == Format::kIconSource ? IconSourcePathFor(given).path
                                                                    : given;
}

// Two output names that would be one file: the same file already, or the same path once the
// letter case of an existing name and the spelling of the directories are set aside.
bool SameOutput(const std::string& a, const std::string& b) {
  if (SameFile(a, b)) return true;
  std::error_code error;
  const auto spelled = [&error](const std::string& path) {
    return fs::weakly_canonical(fs::absolute(platform::ResolveCaseVariant(path), error), error);
  };
  const fs::path first = spelled(a), second = spelled(b);
  return error ? a == b : first == second;
}

// At most `limit` bytes of a standard stream, in pieces, so a small input costs a small buffer.
bool ReadUpTo(int fd, size_t limit, std::string& bytes) {
  char piece[16384];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, piece, std::min(sizeof piece, limit - bytes.size()));
    // A signal can interrupt the call before any byte arrives; that is no failure, so the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    bytes.append(piece, static_cast<size_t>(n));
  }
  return true;
}

// The icon counts only when failure is kDone; path is set either way, for messages and the check
// against overwriting.
struct Reading {
  ExitCode failure = ExitCode::kDone;
  icon::Icon icon;
  std::string path;  // the file read (for a .C input, the one the name rule gives)
};

class Conversion {
 public:
  explicit Conversion(const StandardFiles& files) : files_(files) {}

  Reading Read(const std::string& given) {
    Reading reading;
    reading.path = given;
    std::string bytes;
    const Format format = given == "-" ? Format::kText : *FormatOfPath(given);
    if (given == "-") {
      if (!ReadUpTo(files_.in, pictures::kLargestPictureFile + 1, bytes))
        return CannotRead(reading, "Input/output error");
    } else {
      if (format == Format::kIconSource) reading.path = IconSourcePathFor(given).path;
      // One byte past the largest image, so that a file too large is still seen to be.
      platform::FileStart read = platform::ReadFileStart(
          reading.path, format == Format::kIconSource ? icon::kIconFileReadLimit
                                                      : pictures::kLargestPictureFile + 1);
      if (!read.ok) return CannotRead(reading, read.error);
      bytes = std::move(read.bytes);
    }
    pictures::Decoded decoded;
    if (format == Format::kIconSource) {
      platform::TextReader reader(bytes);
      decoded = ReadIconSource(reader);
    } else {
      decoded = pictures::DecodePicture(PictureFormatOf(format), bytes);
    }
    if (!decoded.ok) {
      Say(Shown(reading.path) + ": " + decoded.problem);
      reading.failure = ExitCode::kNotAnIcon;
      return reading;
    }
    reading.icon = decoded.icon;
    return reading;
  }

  // One line on standard error, at once.
  void Say(const std::string& message) {
    platform::WriteAll(files_.err, "kavconv: " + message + "\n");
  }

  // Writes one output file (or standard output for "-"), refusing to write over an input.
  ExitCode Write(const std::string& given, const std::string& bytes, Format format,
                 const std::vector<std::string>& inputs) {
    if (given == "-") {
      if (!platform::WriteAll(files_.out, bytes)) {
        Say("cannot write to standard output");
        return ExitCode::kCannotWrite;
      }
      return ExitCode::kDone;
    }
    const std::string path = WrittenPath(given, format);
    for (const std::string& input : inputs) {
      if (input != "-" && SameFile(path, input)) {
        Say(Shown(path) + " is an input; kavconv does not write over its inputs");
        return ExitCode::kCannotWrite;
      }
    }
    if (bytes.empty()) {
      Say("cannot write " + Shown(path) + ": " + pictures::PngEncoderProblem());
      return ExitCode::kCannotWrite;
    }
    const platform::ReplaceResult replaced = platform::ReplaceFileAtomically(path, bytes);
    if (!replaced.ok) {
      Say("cannot write " + Shown(path) + ": " + replaced.error);
      return ExitCode::kCannotWrite;
    }
    return ExitCode::kDone;
  }

  static std::string Encode(const icon::Icon& icon, Format format, const std::string& given,
                            int scale) {
    if (format == Format::kIconSource)
      return icon::IconSourceText(icon, IconSourcePathFor(given).name);
    return pictures::EncodePicture(icon, PictureFormatOf(format), given, scale);
  }

 private:
  // The path must be set beforehand, since the message names it. Returning the reading lets Read
  // report and leave in one statement.
  Reading CannotRead(Reading& reading, const std::string& reason) {
    Say("cannot read " + Shown(reading.path) + ": " + reason);
    reading.failure = ExitCode::kCannotRead;
    return reading;
  }

  // The descriptors are borrowed; this class does not close them.
  StandardFiles files_;
};

// Relies on the numeric order of ExitCode: an unreadable input (2) and a non-icon (3) together
// give 3, and kDone, being 0, cannot hide a failure.
ExitCode Worse(ExitCode a, ExitCode b) {
  return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

ExitCode ConvertPair(Conversion& run, const Options& options) {
  const std::string& input = options.files[0];
  const std::string& output = options.files[1];
  CheckedFormat(input);
  const Format format = output == "-" ? Format::kText : CheckedFormat(output);
  // Thrown before Read, so a misplaced --scale touches no file.
  if (options.scale && format != Format::kPng) throw UsageError{"--scale is for PNG output only"};
  const Reading reading = run.Read(input);
  if (reading.failure != ExitCode::kDone) return reading.failure;
  return run.Write(output,
                   Conversion::Encode(reading.icon, format, output, options.scale.value_or(1)),
                   format, {reading.path});
}

ExitCode ConvertEach(Conversion& run, const Options& options) {
  const Format format = *options.to;
  if (options.scale && format != Format::kPng) throw UsageError{"--scale is for PNG output only"};
  for (const std::string& input : options.files) {
    if (input == "-") throw UsageError{"--to writes beside each input, so no input can be -"};
    CheckedFormat(input);
  }
  // Every output is known before any is written: none may be an input, and no two inputs may
  // come to one output, or the second would silently take the first one's place.
  std::vector<std::string> outputs;
  for (const std::string& input : options.files)
    outputs.push_back(fs::path(input).replace_extension(ExtensionOf(format)).string());
  for (size_t i = 0; i < outputs.size(); ++i) {
    const std::string written = WrittenPath(outputs[i], format);
    for (size_t j = 0; j < i; ++j) {
      if (SameOutput(written, WrittenPath(outputs[j], format)))
        throw UsageError{Shown(options.files[j]) + " and " + Shown(options.files[i]) +
                         " would both be written to " + Shown(written)};
    }
    for (const std::string& input : options.files) {
      if (SameFile(written, ReadPath(input))) {
        run.Say(Shown(written) + " is an input; kavconv does not write over its inputs");
        return ExitCode::kCannotWrite;
      }
    }
  }
  ExitCode code = ExitCode::kDone;
  for (size_t i = 0; i < options.files.size(); ++i) {
    const std::string& input = options.files[i];
    const Reading reading = run.Read(input);
    if (reading.failure != ExitCode::kDone) {
      code = Worse(code, reading.failure);
      continue;
    }
    const std::string& output = outputs[i];
    code = Worse(
        code, run.Write(output,
                        Conversion::Encode(reading.icon, format, output, options.scale.value_or(1)),
                        format, {reading.path}));
  }
  return code;
}

ExitCode DrawContactSheet(Conversion& run, const Options& options) {
  const std::string& sheet = *options.sheet;
  if (FormatOfPath(sheet) != Format::kPng)
    throw UsageError{"the contact sheet is a PNG image: " + Shown(sheet) + " does not end in .png"};
  for (const std::string& input : options.files) CheckedFormat(input);
  ExitCode code = ExitCode::kDone;
  std::vector<SheetEntry> entries;
  std::vector<std::string> read;
  for (const std::string& input : options.files) {
    const Reading reading = run.Read(input);
    read.push_back(reading.path);
    if (reading.failure != ExitCode::kDone) {
      code = Worse(code, reading.failure);
      continue;
    }
    entries.push_back({fs::path(reading.path).filename().string(), reading.icon});
  }
  if (entries.empty()) {
    run.Say(Shown(sheet) + " is not written: none of the inputs is an icon");
    return code;
  }
  return Worse(
      code,
      run.Write(sheet, pictures::EncodeBilevelPng(DrawSheet(entries, options.scale.value_or(4))),
                Format::kPng, read));
}

}  // namespace

// Only the part from the last dot counts: a.b.PNG is a PNG, while a file called just .png has no
// extension and so no format.
std::optional<Format> FormatOfPath(const std::string& path) {
  if (path == "-") return Format::kText;
  return FormatNamed(fs::path(path).extension().string());
}

namespace {

ExitCode Run(Conversion& run, std::span<const std::string> arguments, const StandardFiles& files) {
  try {
    const Options options = ParseArguments(arguments);
    if (options.help || options.version) {
      platform::WriteAll(files.out, options.help ? kUsageText : kVersion);
      return ExitCode::kDone;
    }
    if (options.sheet && options.to) throw UsageError{"--sheet and --to do not go together"};
    if (options.sheet || options.to) {
      if (options.files.empty()) throw UsageError{"no input given"};
      return options.sheet ? DrawContactSheet(run, options) : ConvertEach(run, options);
    }
    if (options.files.size() != 2)
      throw UsageError{"give an input and an output, or --to FORMAT, or --sheet SHEET.png"};
    return ConvertPair(run, options);
  } catch (const UsageError& error) {
    run.Say(error.message + "\nTry 'kavconv --help'.");
    return ExitCode::kUsage;
  }
}

}  // namespace

ExitCode RunKavconv(std::span<const std::string> arguments, const StandardFiles& files) {
  // One batch: each directory is read once for other letter cases however many icons it holds,
  // and the new files reach the disk together before the run answers.
  platform::FileBatch batch;
  Conversion run(files);
  const ExitCode code = Run(run, arguments, files);
  if (const std::string error = batch.Finish(); !error.empty()) {
    run.Say("the outputs could not be flushed to disk: " + error);
    return Worse(code, ExitCode::kCannotWrite);
  }
  return code;
}

}  // namespace converter
