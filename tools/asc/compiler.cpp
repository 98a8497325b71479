/*
 * Joins the tokens of the input files into one stream, parses that stream once, and carries the
 * resulting frames through assembly to SWF bytes, so definitions and frames follow the order of
 * the paths.
 */
#include "compiler.h"

#include "actions.h"
#include "codegen.h"
#include "imports.h"
#include "parser.h"
#include "source_files.h"

namespace asc {

std::vector<uint8_t> CompileFiles(const std::vector<std::string>& paths, const CompileOptions& options,
                                  const FileReader& reader) {
  std::vector<Token> tokens;
  for (const std::string& path : paths) {
    std::vector<Token> file = LexWithIncludes(path, options.includeDirs, reader);
    // Left in place, this token would put an end in the middle of the joined stream.
    file.pop_back();  // End
    tokens.insert(tokens.end(), file.begin(), file.end());
  }
  Token end;
  end.kind = Tok::End;
  end.newlineBefore = true;
  if (!tokens.empty()) end.pos = tokens.back().pos;
  tokens.push_back(end);
  std::vector<NodePtr> program = Parse(tokens);
  ResolveImports(program);
  std::vector<FrameCode> frames = Generate(program, options.movie.version);
  std::vector<MovieFrame> movie;
  for (const FrameCode& f : frames) {
    MovieFrame m;
    m.label = f.label;
    // A frame without script still becomes a movie frame, so later frames keep their numbers.
    if (!f.actions.empty()) m.actions = Assemble(f.actions);
    movie.push_back(std::move(m));
  }
  return WriteSwf(options.movie, movie);
}

FileReader DiskReader() {
  return [](const std::string& path) { return ReadRegularFile(path, kMaxProgramBytes); };
}

}  // namespace asc
