/*
 * Runs the converter's command line: RunPixconv finds the command in a table, ParseOptions checks
 * the remaining words against that table row and fills an Options record, and Export, Import or
 * Show does the work from that record. A step that fails writes its own message to err and gives
 * back false or an exit code, so its caller passes the failure on without reporting it again.
 * Results go to out and messages to err, which keeps a PNG sent to standard output free of text.
 */
#include "pixconv/pixconv.h"

#include <cerrno>
#include <new>
#include <set>

#include "base/about.h"
#include "convert/convert.h"
#include "pixconv/png_codec.h"
#include "pixfile/file_errors.h"
#include "pixfile/file_io.h"
#include "pixfile/file_notes.h"
#include "pixfile/pix_file.h"
#include "pixfile/pix_format.h"
#include "pixfile/shown_name.h"

namespace {

// Scale of --grid when no --scale is given: the editor's 10-pixel cells.
constexpr int kGridScale = 9;

const char* const kGeneralHelp =
    "Usage: pixconv COMMAND ARGUMENTS... [OPTIONS]\n"
    "Converts pictures of the pixed editor (PIX files) to and from PNG.\n"
    "\n"
    "Commands:\n"
    "  export PICTURE.PIX OUT.png|- [--palette ega|vga] [--scale N] [--grid]\n"
    "                               [--transparent COLOUR] [--force]\n"
    "  import IN.png OUT.PIX [--palette ega|vga] [--scale N] [--transparent COLOUR]\n"
    "                               [--force]\n"
    "  show PICTURE.PIX [--palette ega|vga]\n"
    "\n"
    "'pixconv COMMAND --help' tells more about one command.\n"
    "Exit codes: 0 done, 1 a file could not be read or written, 2 a wrong command line.\n";

// The limits and defaults in the help texts are written out as plain numbers, so a change of
// kGridScale or kMaxScale has to be repeated here by hand.
const char* const kExportHelp =
    "Usage: pixconv export PICTURE.PIX OUT.png [OPTIONS]\n"
    "Writes the picture as a palette PNG in the colours of the editor's screen;\n"
    "OUT.png '-' writes it to standard output (not to a terminal).\n"
    "\n"
    "  --palette ega|vga  the 16 colours of mode e, or the 256 of modes v1 and v2;\n"
    "                     default: ega when every colour is 0 to 15, otherwise vga\n"
    "  --scale N          every cell becomes N x N pixels, 1 to 64;\n"
    "                     default 1, or 9 with --grid\n"
    "  --grid             white lines one pixel wide around every cell; at scale 9\n"
    "                     they stand at the multiples of 10, as in the editor\n"
    "  --transparent COLOUR  cells of this colour number (0 to 255) are transparent\n"
    "  --force            replace OUT.png when it exists\n"
    "  --help             show this text\n"
    "\n"
    "Only the picture's width x height cells are written; cells the file lacks are\n"
    "black, as in the editor. A colour the palette does not hold is written as the\n"
    "editor's screen shows it (its low 8 bits, and of those the low 4 for ega).\n";

const char* const kImportHelp =
    "Usage: pixconv import IN.png OUT.PIX [OPTIONS]\n"
    "Writes a PNG as a PIX picture, one cell for every pixel, in the editor's text\n"
    "(one number a line, CR LF line ends). Every pixel takes the nearest colour of\n"
    "the palette; pixconv tells how many pixels were not exact, fully or half\n"
    "transparent ones among them, and which modes of pixed show the picture's\n"
    "colours. A fully transparent pixel becomes colour 0, a half-transparent one\n"
    "is laid over black and takes the nearest colour. A picture drawn at N pixels\n"
    "a cell (export --scale N) is read as one cell for each N x N block: the scale\n"
    "the file states, or, when the picture is too large to take pixel by pixel,\n"
    "the largest N that divides both sides and makes every block one colour.\n"
    "\n"
    "  --palette ega|vga  the 16 colours of mode e, or the 256 of modes v1 and v2;\n"
    "                     default: ega when every pixel is one of the 16 colours,\n"
    "                     otherwise vga (a palette PNG in pixed's 256 colours keeps\n"
    "                     its colour numbers)\n"
    "  --scale N          read every N x N block as one cell (1 to 64); each block\n"
    "                     must be of one colour\n"
    "  --transparent COLOUR  fully transparent pixels become this colour number\n"
    "                     (0 to 255), and half-transparent ones are laid over it\n"
    "  --force            import a picture larger than the editor's 30 x 30, and\n"
    "                     replace OUT.PIX when it exists; a picture over 127 x 127\n"
    "                     is refused all the same\n"
    "  --help             show this text\n";

const char* const kShowHelp =
    "Usage: pixconv show PICTURE.PIX [OPTIONS]\n"
    "Prints the picture's size and draws the picture in the terminal, two cells\n"
    "in each character (24-bit colour).\n"
    "\n"
    "  --palette ega|vga  default: ega when every colour is 0 to 15, otherwise vga\n"
    "  --help             show this text\n";

// What tells one command from another while its words are read. A new command needs a row in the
// table and a branch in RunPixconv as well, since a row that is neither export nor import runs
// Show.
struct Command {
  const char* name;
  const char* help;
  int files;                        // file names the command takes
  std::set<std::string> options;    // the options it knows, without "--"
};

// An option listed here must also be handled in ParseOptions, and named in TakesValue if it has a
// value; listed here alone, it would be accepted and have no effect.
const Command kCommands[] = {
    {"export", kExportHelp, 2, {"palette", "scale", "grid", "transparent", "force", "help"}},
    {"import", kImportHelp, 2, {"palette", "scale", "transparent", "force", "help"}},
    {"show", kShowHelp, 1, {"palette", "help"}},
};

// The Given flags tell a value that was typed from the default beside it. The real defaults depend
// on the picture or on --grid, so each command settles them later.
struct Options {
  bool help = false;
  bool force = false;
  bool grid = false;
  bool paletteGiven = false;
  PaletteKind palette = PaletteKind::Ega;
  bool scaleGiven = false;
  int scale = 1;
  int transparent = -1;  // colour number, or -1
  std::vector<std::string> files;
};

// Decides whether an option may consume the following word. An option not named here is refused
// when it is written with '='.
bool TakesValue(const std::string& option) {
  return option == "palette" || option == "scale" || option == "transparent";
}

// A usage error: the problem, then where to read more.
int Usage(std::ostream& err, const Command& command, const std::string& problem) {
  err << "pixconv " << command.name << ": " << problem << "\n"
      << "Try 'pixconv " << command.name << " --help'.\n";
  return kPixconvUsage;
}

// A whole number of up to three digits from lowest to highest.
bool ParseNumber(const std::string& text, int lowest, int highest, int& number) {
  // Three digits keep the value at 999 or less, so the sum below cannot overflow. Leading zeros
  // count as digits: 064 is read as 64, and 0064 is refused.
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  if (value < lowest || value > highest) return false;
  // Written after every check has passed, so a refused text leaves the caller's number as it was.
  number = value;
  return true;
}

// Reads the options and file names after the command; a usage error is
// reported and gives false.
bool ParseOptions(const Command& command, const std::vector<std::string>& words, Options& options,
                  std::ostream& err, int& code) {
  bool onlyFiles = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone '-' is shorter than two characters and so passes as a file name, which is how export
    // receives standard output as its target. An empty word becomes a file name in the same way.
    if (onlyFiles || word.size() < 2 || word[0] != '-') {
      options.files.push_back(word);
      continue;
    }
    // From here on words that begin with '-' are file names, so a picture called -a.pix can be
    // given after '--'.
    if (word == "--") {
      onlyFiles = true;
      continue;
    }
    if (word == "-h") {
      options.help = true;
      continue;
    }
    if (word.compare(0, 2, "--") != 0) {
      code = Usage(err, command, "unknown option " + ShownName(word));
      return false;
    }
    std::string name = word.substr(2);
    std::string value;
    bool hasValue = false;
    // Splits at the first '=': --scale=4 gives the name scale and the value 4. With --scale= the
    // value is empty but counts as given, so the next word is not consumed and the number check
    // refuses the empty text.
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      hasValue = true;
    }
    // Checked against this command's own set before a value is looked for, so an option that
    // belongs to another command, such as --scale with show, is reported as unknown.
    if (command.options.count(name) == 0) {
      code = Usage(err, command, "unknown option --" + ShownName(name));
      return false;
    }
    if (TakesValue(name)) {
      if (!hasValue) {
        if (i + 1 >= words.size()) {
          code = Usage(err, command, "--" + name + " needs a value");
          return false;
        }
        // The next word is taken whatever it looks like: in '--scale --grid' the word --grid is
        // read as the scale and refused as a number.
        value = words[++i];
      }
    } else if (hasValue) {
      code = Usage(err, command, "--" + name + " takes no value");
      return false;
    }
    // An option may be repeated, and the last value wins, because each one overwrites the field
    // set before it.
    if (name == "help") options.help = true;
    if (name == "force") options.force = true;
    if (name == "grid") options.grid = true;
    if (name == "palette") {
      if (!ParsePaletteName(value, options.palette)) {
        code = Usage(err, command, "--palette is ega or vga, not '" + ShownName(value) + "'");
        return false;
      }
      options.paletteGiven = true;
    }
    if (name == "scale") {
      if (!ParseNumber(value, 1, kMaxScale, options.scale)) {
        code = Usage(err, command, "--scale is a whole number from 1 to 64, not '" + ShownName(value) + "'");
        return false;
      }
      options.scaleGiven = true;
    }
    if (name == "transparent" && !ParseNumber(value, 0, 255, options.transparent)) {
      code = Usage(err, command,
                   "--transparent is a colour number from 0 to 255, not '" + ShownName(value) + "'");
      return false;
    }
  }
  // Help needs no file names, so it leaves before they are counted. The words have all been read
  // by now, so a bad option anywhere among them is still an error even beside --help.
  if (options.help) return true;
  // Only import stores the transparent colour in cells, so there it must be one of the 16. Export
  // maps the number into the palette instead. Without --palette the check does not apply, since
  // the palette is not chosen yet.
  if (command.name == std::string("import") && options.paletteGiven && options.palette == PaletteKind::Ega &&
      options.transparent > 15) {
    code = Usage(err, command, "--transparent is a colour number from 0 to 15 with --palette ega");
    return false;
  }
  const size_t wanted = static_cast<size_t>(command.files);
  if (options.files.size() < wanted) {
    code = Usage(err, command, command.files == 2 ? "needs an input file and an output file" : "needs a PIX file");
    return false;
  }
  if (options.files.size() > wanted) {
    // Counting from 0, the entry at index wanted is the first name too many, so that is the one
    // shown.
    code = Usage(err, command, "too many file names: '" + ShownName(options.files[wanted]) + "'");
    return false;
  }
  return true;
}

// Returns the exit code so that a caller can report and leave in one statement. The helpers that
// return bool drop it, and their callers return the same code themselves.
int BadInput(std::ostream& err, const std::string& message) {
  err << "pixconv: " << message << "\n";
  return kPixconvBadInput;
}

// Reads a PIX file as the editor's load does. False, after a one-line
// report, when it cannot be read or a line holds no number.
// The line that tells of an interrupted save's backup put back into name.
void TellPutBack(const std::string& name, std::ostream& err) {
  err << "pixconv: " << ShownName(name) << " was put back from the backup of an interrupted save\n";
}

bool LoadPix(const std::string& name, PixPicture& picture, std::ostream& err) {
  PixFile file;
  FileFailure failure;
  bool putBack = false;
  const bool read = ReadWholeFile(name, file.bytes, failure, &putBack);
  // Told before the result of the read is looked at, so the user hears of the restored file even
  // when reading it then fails.
  if (putBack) TellPutBack(name, err);
  if (!read) {
    BadInput(err, "cannot read " + ShownName(name) + ": " + failure.what);
    return false;
  }
  // The same PixFile carries the bytes in and, after a failure, the number of the offending line
  // out to the message.
  if (!ReadPixPicture(file, &picture)) {
    BadInput(err, ShownName(name) + ": " + NoNumberFailure(file.errorLine).what);
    return false;
  }
  return true;
}

// Writes bytes to the file called name through the safe save of the file
// layer (a temporary file, flushed, renamed over the old one). An existing
// file is replaced only with force; without it, a file that appears while
// pixconv works is not replaced either.
bool StoreFile(const std::string& name, const std::string& bytes, bool force, std::ostream& err) {
  SafeWrite save;
  FileFailure failure;
  const bool begun = save.Begin(name, force ? SaveMode::Replace : SaveMode::NoReplace, failure);
  if (save.putBack()) TellPutBack(name, err);
  // Commit runs only when Begin has succeeded, and both fill the same failure, so the branch below
  // reports whichever of the two went wrong.
  if (!begun || !save.Commit(bytes, failure)) {
    // Without force, a target that exists gets advice on how to go on instead of the system's
    // reason. With force that advice would be pointless, so the plain failure is shown.
    if (!force && failure.code == EEXIST)
      BadInput(err, ShownName(name) + " exists; add --force to replace it");
    else
      BadInput(err, "cannot write " + ShownName(name) + ": " + failure.what);
    return false;
  }
  return true;
}

std::string Size(int width, int height) { return SizeText(width, height); }

// Warns about what the export leaves out or changes; the picture is written
// all the same.
void NoteDifferences(const std::string& name, const PixPicture& picture, const std::vector<int16_t>& cells,
                     PaletteKind kind, std::ostream& err) {
  // Compares the values the file held with the cells of the picture. A 3 x 2 picture with 4 values
  // is reported as holding 4 of 6 cells, and one with 8 values as having 2 left over; the two
  // notes exclude each other.
  const size_t held = picture.cells.size();
  if (held < cells.size())
    err << "pixconv: note: " << ShownName(name) << " holds " << held << " of " << cells.size()
        << " cells; the missing cells are black\n";
  if (held > cells.size())
    err << "pixconv: note: " << ShownName(name) << " holds " << held - cells.size()
        << " values after its last cell; they are left out\n";
  const int top = kind == PaletteKind::Ega ? 15 : 255;
  int outside = 0;
  // The cells are signed, so a negative number counts as outside too. A cell of colour 20 is
  // counted for ega, where the top is 15, but not for vga.
  for (const int16_t colour : cells) outside += colour < 0 || colour > top ? 1 : 0;
  if (outside > 0)
    err << "pixconv: note: " << outside << (outside == 1 ? " cell has a colour" : " cells have colours")
        << " outside 0 to " << top << "; written as the editor's screen shows "
        << (outside == 1 ? "it" : "them") << "\n";
}

// Loads the picture, draws it to palette indexes, encodes the PNG in memory and only then touches
// the target, so a refusal on the way leaves an existing file as it was.
int Export(const Options& options, std::ostream& out, std::ostream& err, bool outIsTerminal) {
  const std::string& source = options.files[0];
  const std::string& target = options.files[1];
  PixPicture picture;
  if (!LoadPix(source, picture, err)) return kPixconvBadInput;
  const std::vector<int16_t> cells = PictureCells(picture);
  if (cells.empty())
    return BadInput(err, ShownName(source) + " has no cells to export (width " + std::to_string(picture.width) +
                             ", height " + std::to_string(picture.height) + ")");
  const PaletteKind kind = options.paletteGiven ? options.palette : DefaultExportPalette(cells);
  // A typed scale wins even beside --grid. At scale 9 a cell and one grid line take 10 pixels
  // together, which puts the lines at multiples of 10.
  const int scale = options.scaleGiven ? options.scale : options.grid ? kGridScale : 1;
  const Raster raster = RenderPicture(picture, kind, scale, options.grid);
  std::string png, error;
  // The number is mapped into the palette as the screen maps it, so under ega 17 means index 1.
  // The -1 for no transparency has to bypass the mapping, or it would turn into a real colour.
  const int transparent =
      options.transparent < 0 ? -1 : ScreenIndex(static_cast<int16_t>(options.transparent), kind);
  // With a grid the last argument is 0 instead of the scale, because the lines between the cells
  // keep the image from dividing into scale x scale blocks.
  if (!EncodeIndexedPng(raster.width, raster.height, raster.indices, PaletteColours(kind), png, error,
                        transparent, options.grid ? 0 : scale))
    return BadInput(err, ShownName(target) + ": " + error);
  if (target == "-") {
    // Standard output: the PNG alone (main reports a write that fails).
    if (outIsTerminal)
      return BadInput(err, "standard output is a terminal; a PNG is not written there (redirect it)");
    // No "wrote" line follows here: out carries the PNG itself, and text after it would end up in
    // the file it is redirected to.
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    NoteDifferences(source, picture, cells, kind, err);
    return kPixconvOk;
  }
  if (!StoreFile(target, png, options.force, err)) return kPixconvBadInput;
  // Noted after the file is stored, so a failed write is not followed by remarks on a picture that
  // was never written.
  NoteDifferences(source, picture, cells, kind, err);
  out << "wrote " << ShownName(target) << ": " << Size(picture.width, picture.height) << " cells, " << PaletteName(kind)
      << " palette, " << Size(raster.width, raster.height) << " pixels\n";
  return kPixconvOk;
}

// Goes from the cheap checks to the costly ones: the file is read, its size is taken from the
// header, the pixels are decoded, the block size is settled, and the cells are matched to a
// palette and stored.
int Import(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string& source = options.files[0];
  const std::string& target = options.files[1];
  std::string bytes;
  FileFailure failure;
  bool putBack = false;
  const bool read = ReadWholeFile(source, bytes, failure, &putBack);
  if (putBack) TellPutBack(source, err);
  if (!read) return BadInput(err, "cannot read " + ShownName(source) + ": " + failure.what);
  int width = 0, height = 0;
  std::string error;
  if (!ReadPngSize(bytes, width, height, error)) return BadInput(err, ShownName(source) + ": " + error);
  // Here 0 means that no scale was asked for and the block size is to be found; a typed scale is
  // at least 1, so the two cannot be confused.
  const int asked = options.scaleGiven ? options.scale : 0;
  // Names --force only where it would help, so a user is not sent to try it on a picture that
  // would be refused again.
  const auto refuse = [&](const BlockChoice& choice) {
    return BadInput(err, ShownName(source) + " " + choice.refusal +
                             (choice.forceTakes ? "; add --force to import it all the same" : ""));
  };
  // A picture that even --force cannot bring in is refused by its header
  // alone; any other is read first, so that a damaged one is told of its
  // damage rather than of --force.
  const BlockChoice bySize = ChooseBlocksBySize(width, height, asked, options.force);
  if (!bySize.refusal.empty() && !bySize.forceTakes) return refuse(bySize);
  PngImage image;
  if (!DecodePng(bytes, image, error)) return BadInput(err, ShownName(source) + ": " + error);
  if (!bySize.refusal.empty()) return refuse(bySize);
  bytes.clear();
  // Chosen a second time now that the pixels are there, since the size alone cannot tell whether
  // each block has one colour.
  const BlockChoice blocks = ChooseBlocks(image, asked, options.force);
  if (!blocks.refusal.empty()) return refuse(blocks);
  const Backdrop backdrop{options.transparent};
  // The backdrop takes part in the choice because half-transparent pixels are laid over it, so it
  // affects which colours the picture needs.
  const PaletteKind kind = options.paletteGiven ? options.palette : DefaultImportPalette(image, backdrop);
  // Each block becomes one cell: a 90 x 60 image with blocks of 3 gives a picture of 30 x 20
  // cells.
  const ImportResult result = ImportBlocks(image, blocks.block, kind, backdrop);
  PixFile file;
  WritePixPicture(file, result.picture);
  if (!StoreFile(target, file.bytes, options.force, err)) return kPixconvBadInput;
  out << "wrote " << ShownName(target) << ": " << ImportReport(kind, result, image.pixels.size(), backdrop);
  return kPixconvOk;
}

// Appends the terminal sequence for a 24-bit colour, where layer 38 sets the foreground and 48 the
// background. Pure red with layer 38 adds an escape followed by [38;2;255;0;0m.
void Colour(std::string& text, const char* layer, Rgb colour) {
  text += "\x1b[";
  text += layer;
  text += ";2;" + std::to_string(colour.r) + ";" + std::to_string(colour.g) + ";" + std::to_string(colour.b) + "m";
}

int Show(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string& source = options.files[0];
  PixPicture picture;
  if (!LoadPix(source, picture, err)) return kPixconvBadInput;
  const std::vector<int16_t> cells = PictureCells(picture);
  const PaletteKind kind = options.paletteGiven ? options.palette : DefaultExportPalette(cells);
  std::string text = ShownName(source) + ": " + Size(picture.width, picture.height) + " cells";
  // A picture without cells is no error here, unlike in Export: its size is still worth showing,
  // and the command ends with success.
  if (cells.empty()) {
    out << text << ", nothing to draw\n";
    return kPixconvOk;
  }
  text += std::string(", ") + PaletteName(kind) + " palette\n";
  const std::vector<Rgb> palette = PaletteColours(kind);
  // Cells lie row after row: at width 5, column 2 of row 3 is index 17. ScreenIndex brings a
  // colour outside the palette into it before the lookup.
  const auto at = [&](int c, int r) { return palette[ScreenIndex(cells[static_cast<size_t>(r) * picture.width + c], kind)]; };
  // The upper half block in the upper cell's colour on the lower cell's.
  for (int r = 0; r < picture.height; r += 2) {
    // One line of text covers two rows of cells, so a picture 5 cells high takes 3 lines, the last
    // with an upper half alone.
    for (int c = 0; c < picture.width; ++c) {
      Colour(text, "38", at(c, r));
      // An odd last row has no cell beneath it. The background goes back to the terminal's own
      // there, or the lower half would keep the colour set by the line before.
      if (r + 1 < picture.height)
        Colour(text, "48", at(c, r + 1));
      else
        text += "\x1b[49m";
      text += "\xe2\x96\x80";
    }
    // Resets the colours before the line ends, so the last cell's background does not spread over
    // the rest of the terminal's line.
    text += "\x1b[0m\n";
  }
  out << text;
  return kPixconvOk;
}

}  // namespace

int RunPixconv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool outIsTerminal) {
  // The file layer's notes (a backup left alone) go to err while this runs.
  struct NotesToErr {
    // The sink holds err by reference, so it must not outlive this call. The destructor clears it
    // on every way out of the function, early returns and exceptions included.
    explicit NotesToErr(std::ostream& err) {
      SetFileNoteSink([&err](const std::string& note) { err << "pixconv: " << note << "\n"; });
    }
    ~NotesToErr() { SetFileNoteSink({}); }
  } notes(err);
  try {
    // With no command the help goes to err and the run counts as a usage error; the same text
    // asked for by name goes to out and counts as success.
    if (args.empty()) {
      err << kGeneralHelp;
      return kPixconvUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      out << kGeneralHelp;
      return kPixconvOk;
    }
    if (args[0] == "--version") {
      out << VersionText("pixconv");
      return kPixconvOk;
    }
    for (const Command& command : kCommands) {
      if (args[0] != command.name) continue;
      Options options;
      int code = kPixconvOk;
      // Gets the words after the command's name. On failure the message is already written, and
      // code holds the value to return.
      if (!ParseOptions(command, {args.begin() + 1, args.end()}, options, err, code)) return code;
      if (options.help) {
        out << command.help;
        return kPixconvOk;
      }
      // One side is made a std::string so that the text is compared; two plain character pointers
      // would compare addresses.
      if (command.name == std::string("export")) return Export(options, out, err, outIsTerminal);
      if (command.name == std::string("import")) return Import(options, out, err);
      return Show(options, out, err);
    }
    err << "pixconv: unknown command '" << ShownName(args[0]) << "'\nTry 'pixconv --help'.\n";
    return kPixconvUsage;
  } catch (const std::bad_alloc&) {
    // Running out of memory, for instance on a very large image, ends as an ordinary failure with
    // a message. Other exceptions pass on to the caller.
    err << "pixconv: not enough memory\n";
    return kPixconvBadInput;
  }
}
