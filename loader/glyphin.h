// GLYPHIN's run: arguments, the icon file, the character generator, messages and exit codes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/console_fonts/character_generator.h"

namespace loader {

enum class ExitCode {
  Loaded = 0,
  Answered = 0,  // --help or --version: its text was written, nothing else done
  WrongArguments = 1,
  CannotOpen = 2,
  NotIconFile = 3,
  NoCharacterGenerator = 4,  // no usable console or font file: nothing was loaded
};

// Makes the console's character generator; only called when no font file is named.
using ConsoleFactory = std::function<std::unique_ptr<platform::CharacterGenerator>()>;

// arguments: the command line without the program name; "--help" or "--version" as the one
// argument writes its text instead of loading. font_file: GLYPHIN_FONT, when set and
// not empty. Messages are added to out (for standard output); err gets the one line that says an
// icon was read only in part (for standard error).
ExitCode RunGlyphin(std::span<const std::string> arguments,
                    const std::optional<std::string>& font_file, const ConsoleFactory& console,
                    std::string& out, std::string& err);

}  // namespace loader
