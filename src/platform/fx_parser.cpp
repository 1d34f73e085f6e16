/*
 * Reads effect-file text into an FxFile with a single-pass recursive-descent Parser that walks a
 * string_view, tracking byte position and line. parseFile reads each top-level keyword and hands
 * off to parseParameter, parseBlock or parseTechnique, which append to the FxFile as they go.
 * checkNewName and findBlock search only what has already been appended, so names must be unique
 * across all three lists and a block must come before any pass that uses it. The first error
 * throws a SyntaxError carrying a line, which parseEffectFile turns into one error line. Render
 * and sampler state names and values are resolved through the D3D9 state tables.
 */
#include "platform/fx_parser.h"

#include "platform/d3d9_state_table.h"
#include "platform/float_range.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Thrown by fail and caught only in parseEffectFile; line is 1-based, counted by advance.
struct SyntaxError {
    int line;
    std::string message;
};

// Compares byte by byte through tolower; the lengths must match first, so a prefix never matches.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The part of "D3DBLEND_SRCALPHA" after the first underscore.
std::string_view suffixOf(const char* name)
{
    // A name with no underscore is returned whole; only the first underscore counts, so any later
    // ones stay in the suffix.
    const char* underscore = std::strchr(name, '_');
    return underscore ? std::string_view(underscore + 1) : std::string_view(name);
}

// Identifiers start with a letter or underscore and go on with letters, digits or underscores; the
// unsigned char casts keep bytes above 127 away from undefined ctype behaviour.
bool isIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Holds the cursor (position_, line_) over text_ and writes into out_, which must outlive it;
// every helper that reads a token skips whitespace and comments itself first.
class Parser {
public:
    Parser(std::string_view text, FxFile& out) : text_(text), out_(out) {}

    void parseFile()
    {
        for (;;) {
            skipSpace();
            if (atEnd())
                break;
            // The line is taken before the keyword is read, so errors about the whole declaration
            // point at where it starts.
            const int line = line_;
            // Anything at top level that is not an identifier fails here with the 'expected a
            // declaration' message.
            const std::string keyword = identifier("a declaration");
            if (keyword == "uniform")
                parseParameter(line);
            else if (keyword == "glsl")
                parseBlock(FxBlockKind::Common);
            else if (keyword == "vertex")
                parseBlock(FxBlockKind::Vertex);
            else if (keyword == "fragment")
                parseBlock(FxBlockKind::Fragment);
            else if (keyword == "technique")
                parseTechnique(line);
            else
                fail(line, "expected 'uniform', 'glsl', 'vertex', 'fragment' or 'technique', found '" + keyword + "'");
        }
    }

private:
    // Both overloads throw, so code after a fail call is never reached; the overload without a
    // line uses the cursor's current line.
    [[noreturn]] void fail(int line, std::string message) { throw SyntaxError{line, std::move(message)}; }
    [[noreturn]] void fail(std::string message) { fail(line_, std::move(message)); }

    bool atEnd() const { return position_ >= text_.size(); }
    // At the end peek yields '\0', which is neither space, identifier character nor any
    // punctuation the parser looks for, so every scanning loop stops there.
    char peek() const { return atEnd() ? '\0' : text_[position_]; }

    // Must not be called at the end; line_ grows by one for each newline passed, and apart from
    // the rewind in parseDefault this is the only way the cursor moves.
    void advance()
    {
        if (text_[position_] == '\n')
            ++line_;
        ++position_;
    }

    void skipSpace()
    {
        while (!atEnd()) {
            const char c = peek();
            if (std::isspace(static_cast<unsigned char>(c))) {
                advance();
            } else if (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '/') {
                // A line comment runs up to but not including its newline, which the next pass of
                // the loop consumes and counts.
                while (!atEnd() && peek() != '\n')
                    advance();
            } else if (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '*') {
                // An unterminated block comment is reported at the line where it opened, not at
                // the end of the file.
                const int startLine = line_;
                advance();
                advance();
                while (!atEnd() && !(peek() == '*' && position_ + 1 < text_.size() && text_[position_ + 1] == '/'))
                    advance();
                if (atEnd())
                    fail(startLine, "unterminated comment");
                advance();
                advance();
            } else {
                return;
            }
        }
    }

    // The error names what was wanted and either the character found or the end of the file, e.g.
    // "expected a parameter name, found '3'".
    std::string identifier(const char* what)
    {
        skipSpace();
        if (!isIdentifierStart(peek()))
            fail(std::string("expected ") + what + (atEnd() ? " before the end of the file" : ", found '" + std::string(1, peek()) + "'"));
        const std::size_t start = position_;
        while (!atEnd() && isIdentifierChar(peek()))
            advance();
        return std::string(text_.substr(start, position_ - start));
    }

    // accept is the optional form: it consumes c only when c is the next non-space character,
    // whereas expect fails instead.
    bool accept(char c)
    {
        skipSpace();
        if (peek() != c)
            return false;
        advance();
        return true;
    }

    void expect(char c)
    {
        skipSpace();
        if (peek() != c)
            fail(std::string("expected '") + c + "'" +
                 (atEnd() ? " before the end of the file" : ", found '" + std::string(1, peek()) + "'"));
        advance();
    }

    // A number, true/false, or a name (returned in `word`).
    double number()
    {
        skipSpace();
        const std::size_t start = position_;
        // One leading sign is taken; after that the token runs over letters, digits and dots and
        // takes a sign only right after e or E, so '1.5e-3f' is one token while '2-1' stops before
        // the minus.
        if (peek() == '-' || peek() == '+')
            advance();
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '.' ||
                            ((peek() == '-' || peek() == '+') && (text_[position_ - 1] == 'e' || text_[position_ - 1] == 'E'))))
            advance();
        // 'true' and 'false' read as 1 and 0, so they are valid wherever a number is.
        const std::string token(text_.substr(start, position_ - start));
        if (token == "true")
            return 1.0;
        if (token == "false")
            return 0.0;
        std::string digits = token;
        // A trailing f is dropped only from decimal tokens, since in hex it is a digit: '2.5f'
        // becomes '2.5', while '0x1F' keeps its F and reads as 31.
        if (!digits.empty() && (digits.back() == 'f' || digits.back() == 'F') &&
            digits.find("0x") == std::string::npos && digits.find("0X") == std::string::npos)
            digits.pop_back();
        char* end = nullptr;
        const bool hex = digits.find("0x") != std::string::npos || digits.find("0X") != std::string::npos;
        // Hex goes through strtoull base 16, which accepts the 0x prefix itself, so hex values are
        // whole numbers; everything else goes through strtod.
        const double value = hex ? static_cast<double>(std::strtoull(digits.c_str(), &end, 16))
                                 : std::strtod(digits.c_str(), &end);
        // The whole token must be consumed, so '1.5x' or an empty token fails, and the message
        // quotes the token.
        if (digits.empty() || end != digits.c_str() + digits.size())
            fail("expected a number, found '" + token + "'");
        // Every number ends up in single precision.
        if (!fitsFloat(value))
            fail("the number '" + token + "' is out of range");
        return value;
    }

    // The word after '=' of a state: a value name or a number.
    std::string valueWord()
    {
        skipSpace();
        const std::size_t start = position_;
        // The word ends at whitespace, ';' or '}', so 'Linear;' yields 'Linear' and leaves the ';'
        // for expect.
        while (!atEnd() && !std::isspace(static_cast<unsigned char>(peek())) && peek() != ';' && peek() != '}')
            advance();
        if (start == position_)
            fail("expected a value");
        return std::string(text_.substr(start, position_ - start));
    }

    // Maps the spelled type names to FxType; an unknown name sets ok to false, and the Float
    // returned then must be ignored.
    static FxType typeNamed(const std::string& name, bool& ok)
    {
        ok = true;
        if (name == "float") return FxType::Float;
        if (name == "int") return FxType::Int;
        if (name == "bool") return FxType::Bool;
        if (name == "vec2") return FxType::Vec2;
        if (name == "vec3") return FxType::Vec3;
        if (name == "vec4") return FxType::Vec4;
        if (name == "mat4") return FxType::Mat4;
        if (name == "sampler2D") return FxType::Sampler;
        ok = false;
        return FxType::Float;
    }

    // Parameters, blocks and techniques share one namespace, so a block may not reuse a
    // parameter's name and so on; each list is scanned linearly.
    void checkNewName(const std::string& name, int line)
    {
        for (const FxParameter& p : out_.parameters)
            if (p.name == name)
                fail(line, "'" + name + "' is already declared");
        for (const FxBlock& b : out_.blocks)
            if (b.name == name)
                fail(line, "'" + name + "' is already declared");
        for (const FxTechnique& t : out_.techniques)
            if (t.name == name)
                fail(line, "'" + name + "' is already declared");
    }

    void parseParameter(int line)
    {
        const std::string typeName = identifier("a parameter type");
        bool known = false;
        FxParameter parameter;
        parameter.type = typeNamed(typeName, known);
        if (!known)
            fail(line, "unknown parameter type '" + typeName + "'");
        parameter.name = identifier("a parameter name");
        parameter.line = line;
        checkNewName(parameter.name, line);
        // mat4 defaults start as identity: i * 5 gives indices 0, 5, 10 and 15, the diagonal of
        // the 16-float array.
        if (parameter.type == FxType::Mat4)
            for (int i = 0; i < 4; ++i)
                parameter.defaults[i * 5] = 1.0f;
        if (parameter.type == FxType::Sampler) {
            // Sampler states start from each state's table default, then both filters are set to
            // linear on top of that.
            for (DWORD s = 0; s < D3DSAMP_COUNT_; ++s)
                parameter.samplerStates[s] = samplerStateInfo(static_cast<D3DSAMPLERSTATETYPE>(s)).defaultValue;
            parameter.samplerStates[D3DSAMP_MINFILTER] = D3DTEXF_LINEAR;
            parameter.samplerStates[D3DSAMP_MAGFILTER] = D3DTEXF_LINEAR;
            // A sampler takes either ': stage(n)', which ties it to a device stage, or a '{ state
            // = value; ... }' list, not both; with neither it keeps stage -1.
            if (accept(':')) {
                const std::string word = identifier("'stage'");
                if (word != "stage")
                    fail("expected 'stage', found '" + word + "'");
                expect('(');
                const double stage = number();
                // Checked before the conversion: a huge or not-a-number
                // value never reaches the integer.
                if (!(stage >= 0.0 && stage <= 7.0) || stage != std::floor(stage))
                    fail("stage must be 0 to 7");
                parameter.stage = static_cast<int>(stage);
                expect(')');
            } else if (accept('{')) {
                while (!accept('}')) {
                    const int stateLine = line_;
                    const std::string state = identifier("a sampler state");
                    expect('=');
                    const std::string value = valueWord();
                    setSamplerState(parameter, state, value, stateLine);
                    expect(';');
                }
            }
            // Samplers may leave out the closing ';', unlike the other parameters.
            accept(';');
            // Only texture parameters (stage -1) are limited. textures starts at 1 to count this
            // one, so with 8 already declared the count is 9 and the declaration fails.
            if (parameter.stage < 0) {
                int textures = 1;
                for (const FxParameter& p : out_.parameters)
                    textures += p.type == FxType::Sampler && p.stage < 0;
                if (textures > kFxMaxTextureParameters)
                    fail(line, "too many texture parameters (at most 8)");
            }
            out_.parameters.push_back(std::move(parameter));
            return;
        }
        // Without '=', a non-sampler keeps the zero defaults, or identity for mat4.
        if (accept('='))
            parseDefault(parameter);
        expect(';');
        out_.parameters.push_back(std::move(parameter));
    }

    void parseDefault(FxParameter& parameter)
    {
        const int count = fxComponentCount(parameter.type);
        skipSpace();
        bool list = false;
        const std::size_t start = position_;
        const int startLine = line_;
        std::string constructor;
        // A leading identifier is either a constructor name such as 'vec3' or the word true or
        // false; for the latter the cursor and line are rewound so that number() reads the word
        // itself.
        if (isIdentifierStart(peek()))
            constructor = identifier("a value");
        if (constructor == "true" || constructor == "false") {
            position_ = start;
            line_ = startLine;
        } else if (!constructor.empty()) {
            // The constructor must be the parameter's own GLSL type name, so a vec3 default
            // written as 'vec4(...)' fails.
            if (constructor != fxGlslTypeName(parameter.type))
                fail("a " + std::string(fxGlslTypeName(parameter.type)) + " default cannot be written as '" +
                     constructor + "(...)'");
            expect('(');
            list = true;
        } else if (accept('{')) {
            list = true;
        }
        // A bare value without a constructor or braces is allowed only for one-component types.
        if (!list) {
            if (count != 1)
                fail("a " + std::string(fxGlslTypeName(parameter.type)) + " default needs " + std::to_string(count) +
                     " values");
            parameter.defaults[0] = static_cast<float>(number());
            return;
        }
        // Values are read while commas follow; the n == count check before each read stops at 16
        // for mat4, so writes stay inside defaults.
        int n = 0;
        do {
            if (n == count)
                fail("too many values for a " + std::string(fxGlslTypeName(parameter.type)));
            parameter.defaults[n++] = static_cast<float>(number());
        } while (accept(','));
        // Either ')' or '}' closes the list.
        if (!accept(')') && !accept('}'))
            fail("expected ')' or '}' after the values");
        // A single value fills every slot, e.g. 'vec3(0.5)' gives 0.5, 0.5, 0.5; any other count
        // short of the full one fails.
        if (n != count && n != 1)
            fail("a " + std::string(fxGlslTypeName(parameter.type)) + " default needs " + std::to_string(count) +
                 " values");
        if (n == 1)
            for (int i = 1; i < count; ++i)
                parameter.defaults[i] = parameter.defaults[0];
    }

    // Linear search over all sampler states by table name without its prefix, ignoring case, so a
    // name such as D3DSAMP_ADDRESSU answers to 'addressu' or 'AddressU'.
    void setSamplerState(FxParameter& parameter, const std::string& state, const std::string& value, int line)
    {
        for (DWORD s = 0; s < D3DSAMP_COUNT_; ++s) {
            const SamplerStateInfo& info = samplerStateInfo(static_cast<D3DSAMPLERSTATETYPE>(s));
            if (equalsIgnoringCase(suffixOf(info.name), state)) {
                parameter.samplerStates[s] = stateValue(info.kind, value, line);
                return;
            }
        }
        fail(line, "unknown sampler state '" + state + "'");
    }

    DWORD stateValue(ValueKind kind, const std::string& value, int line)
    {
        // For enumerated kinds, each value from 0 to 63 is formatted by the table and its suffix
        // compared with the word, so 'srcalpha' finds the value whose name ends in _SRCALPHA;
        // texts that do not start with a letter are skipped. true and false are tried next, and
        // after that the word falls through to the numeric parse below, so a plain number is still
        // accepted.
        if (kind != ValueKind::Number && kind != ValueKind::Hex && kind != ValueKind::Float) {
            char buffer[64];
            for (DWORD v = 0; v < 64; ++v) {
                const char* name = formatStateValue(kind, v, buffer, sizeof buffer);
                if (std::isalpha(static_cast<unsigned char>(name[0])) && equalsIgnoringCase(suffixOf(name), value))
                    return v;
            }
            if (equalsIgnoringCase(value, "true"))
                return TRUE;
            if (equalsIgnoringCase(value, "false"))
                return FALSE;
        }
        char* end = nullptr;
        // Float states keep the bit pattern of the single-precision value in the DWORD; floatOf in
        // the OpenGL backend reads it back the same way.
        if (kind == ValueKind::Float) {
            const float f = std::strtof(value.c_str(), &end);
            if (end == value.c_str() + value.size() && !value.empty()) {
                if (!std::isfinite(f))
                    fail(line, "value '" + value + "' is out of range");
                DWORD bits;
                std::memcpy(&bits, &f, sizeof bits);
                return bits;
            }
        } else {
            errno = 0;
            // Base 0 takes decimal, 0x hex and leading-0 octal. strtoull would wrap a leading
            // minus, so words starting with '-' are rejected, as is anything above 32 bits: '0x10'
            // gives 16, '-1' fails.
            const unsigned long long v = std::strtoull(value.c_str(), &end, 0);
            if (end == value.c_str() + value.size() && !value.empty()) {
                if (errno == ERANGE || v > 0xFFFFFFFFull || value[0] == '-')
                    fail(line, "value '" + value + "' is out of range (0 to 0xFFFFFFFF)");
                return static_cast<DWORD>(v);
            }
        }
        // Reached when the word is neither a known name nor a number that parses in full.
        fail(line, "unknown value '" + value + "'");
    }

    void parseBlock(FxBlockKind kind)
    {
        FxBlock block;
        block.kind = kind;
        const int nameLine = line_;
        block.name = identifier("a block name");
        checkNewName(block.name, nameLine);
        expect('{');
        // Taken after '{' is consumed; the copied code begins right after it on this line.
        block.line = line_;
        const std::size_t start = position_;
        int depth = 1;
        while (depth > 0) {
            if (atEnd())
                fail(block.line, "block '" + block.name + "' has no closing '}'");
            const char c = peek();
            if (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '/') {
                while (!atEnd() && peek() != '\n')
                    advance();
                continue;
            }
            if (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '*') {
                advance();
                advance();
                while (!atEnd() && !(peek() == '*' && position_ + 1 < text_.size() && text_[position_ + 1] == '/'))
                    advance();
                if (!atEnd()) {
                    advance();
                    advance();
                }
                continue;
            }
            if (c == '{')
                ++depth;
            else if (c == '}')
                --depth;
            advance();
        }
        // position_ - 1 leaves out the closing brace, so for '{ x }' the code is ' x '.
        block.code = std::string(text_.substr(start, position_ - 1 - start));
        out_.blocks.push_back(std::move(block));
    }

    // Searches only the blocks appended so far, so a pass can name only blocks declared above its
    // technique; a matching name on a block of the other kind, or on a Common block, fails rather
    // than searching on.
    int findBlock(const std::string& name, FxBlockKind kind, int line)
    {
        for (std::size_t i = 0; i < out_.blocks.size(); ++i) {
            if (out_.blocks[i].name != name)
                continue;
            if (out_.blocks[i].kind != kind)
                fail(line, "'" + name + "' is not a " + (kind == FxBlockKind::Vertex ? "vertex" : "fragment") +
                               " block");
            return static_cast<int>(i);
        }
        fail(line, "no " + std::string(kind == FxBlockKind::Vertex ? "vertex" : "fragment") + " block named '" + name +
                       "'");
    }

    void parseTechnique(int line)
    {
        FxTechnique technique;
        technique.line = line;
        technique.name = identifier("a technique name");
        checkNewName(technique.name, line);
        expect('{');
        // Each pass needs the 'pass' keyword, an optional name and a braced list of 'state =
        // value;' entries.
        while (!accept('}')) {
            const int passLine = line_;
            const std::string keyword = identifier("'pass'");
            if (keyword != "pass")
                fail(passLine, "expected 'pass', found '" + keyword + "'");
            FxPass pass;
            pass.line = passLine;
            skipSpace();
            if (isIdentifierStart(peek()))
                pass.name = identifier("a pass name");
            expect('{');
            while (!accept('}')) {
                const int stateLine = line_;
                const std::string state = identifier("a render state");
                expect('=');
                // 'vertex' and 'fragment' select shader blocks by index, and a later entry
                // overrides an earlier one; every other entry becomes a render state, kept in
                // source order.
                if (state == "vertex" || state == "fragment") {
                    const std::string block = identifier("a block name");
                    const FxBlockKind kind = state == "vertex" ? FxBlockKind::Vertex : FxBlockKind::Fragment;
                    (kind == FxBlockKind::Vertex ? pass.vertexBlock : pass.fragmentBlock) =
                        findBlock(block, kind, stateLine);
                } else {
                    pass.states.push_back(renderState(state, valueWord(), stateLine));
                }
                expect(';');
            }
            technique.passes.push_back(std::move(pass));
        }
        // A technique with no pass is rejected at the line where it starts.
        if (technique.passes.empty())
            fail(line, "technique '" + technique.name + "' has no pass");
        out_.techniques.push_back(std::move(technique));
    }

    // Resolves the name the same way as sampler states, against the render state table, and
    // converts the value with that state's kind.
    FxRenderState renderState(const std::string& name, const std::string& value, int line)
    {
        for (DWORD s = 0; s < D3DRS_COUNT_; ++s) {
            const RenderStateInfo& info = renderStateInfo(static_cast<D3DRENDERSTATETYPE>(s));
            if (equalsIgnoringCase(suffixOf(info.name), name))
                return {static_cast<D3DRENDERSTATETYPE>(s), stateValue(info.kind, value, line)};
        }
        fail(line, "unknown render state '" + name + "'");
    }

    std::string_view text_;
    FxFile& out_;
    // Byte offset into text_; line_ is 1-based and changes only in advance() and the rewind in
    // parseDefault.
    std::size_t position_ = 0;
    int line_ = 1;
};

} // namespace

// Scalars and samplers take one slot; mat4 takes all 16 entries of FxParameter::defaults.
int fxComponentCount(FxType type)
{
    switch (type) {
    case FxType::Vec2: return 2;
    case FxType::Vec3: return 3;
    case FxType::Vec4: return 4;
    case FxType::Mat4: return 16;
    default: return 1;
    }
}

// These are also the only constructor names parseDefault accepts for each type.
const char* fxGlslTypeName(FxType type)
{
    switch (type) {
    case FxType::Float: return "float";
    case FxType::Int: return "int";
    case FxType::Bool: return "bool";
    case FxType::Vec2: return "vec2";
    case FxType::Vec3: return "vec3";
    case FxType::Vec4: return "vec4";
    case FxType::Mat4: return "mat4";
    case FxType::Sampler: return "sampler2D";
    }
    // Returned only for a value outside the listed enumerators.
    return "?";
}

bool parseEffectFile(std::string_view text, const std::string& sourceName, FxFile& out, std::string& errors)
{
    out = FxFile();
    try {
        Parser(text, out).parseFile();
        if (out.techniques.empty()) {
            errors = sourceName + "(1): error: the file has no technique\n";
            return false;
        }
        return true;
    } catch (const SyntaxError& error) {
        errors = sourceName + "(" + std::to_string(error.line) + "): error: " + error.message + "\n";
        return false;
    }
}
