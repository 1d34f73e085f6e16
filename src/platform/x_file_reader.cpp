/*
 * Reads the text form of .X mesh files into one XMeshData. A Lexer turns the text into words,
 * quoted strings and braces, dropping separators, comments and angle-bracketed guids. A Reader
 * walks the blocks recursively: it composes Frame transforms, reads each Mesh with its normals,
 * texture coordinates and material list, and appends it to the shared output, transforming
 * positions and normals and fanning each polygon into triangles. Material names used inside
 * material lists are resolved only once the whole file is read, so a material may be defined after
 * its use. readXFile runs the Reader and turns any ReadError into a "line N: message" text,
 * leaving the output empty.
 */
#include "platform/x_file_reader.h"

#include "platform/float_range.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace {

// Thrown by both the lexer and the reader for any malformed input and caught only in readXFile;
// line is the line the offending token starts on.
struct ReadError {
    int line;
    std::string message;
};

// Limits that keep a damaged file from asking for absurd memory or stack.
// Arrays are filled as their values are read, never sized from a count
// alone, so a count larger than the file cannot allocate either.
constexpr std::uint64_t kMaxElements = 4u << 20;
// A face of n sides becomes n − 2 triangles, so this cap of 64 allows at most 62 triangles per
// face.
constexpr std::uint64_t kMaxPolygonSides = 64;
constexpr std::uint64_t kMaxMaterials = 4096;
// Each nested Frame is one more recursive call of readBlockContents, so this caps the stack depth.
constexpr int kMaxFrameDepth = 64;

// End is also the default kind, and next() returns it again on every call once the input is used
// up.
enum class TokenKind { Word, String, Open, Close, End };

struct Token {
    TokenKind kind = TokenKind::End;
    // A view into the lexed text, so that text must outlive the token; for a String it excludes
    // the quotes, and for braces and End it is empty.
    std::string_view text;
    int line = 0;
};

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // Skips separators, then reads one token. A Word is a maximal run of word characters, so
    // numbers such as "-1.5e+3" and names come out alike; number() decides later whether a word is
    // numeric.
    Token next()
    {
        skip();
        Token token;
        // Taken after skip(), so errors point at the line the token is on, not where the preceding
        // whitespace began.
        token.line = line_;
        if (position_ >= text_.size())
            return token;
        const char c = text_[position_];
        if (c == '{' || c == '}') {
            ++position_;
            token.kind = c == '{' ? TokenKind::Open : TokenKind::Close;
            return token;
        }
        if (c == '"') {
            const std::size_t start = ++position_;
            // A string must close on its own line; meeting a newline or the end of the text first
            // fails below.
            while (position_ < text_.size() && text_[position_] != '"' && text_[position_] != '\n')
                ++position_;
            if (position_ >= text_.size() || text_[position_] != '"')
                throw ReadError{line_, "unterminated string"};
            token.kind = TokenKind::String;
            token.text = text_.substr(start, position_ - start);
            ++position_;
            return token;
        }
        const std::size_t start = position_;
        while (position_ < text_.size() && isWordChar(text_[position_]))
            ++position_;
        // Any character that is neither a separator, a brace, a quote nor a word character, such
        // as '=', stops reading here.
        if (start == position_)
            throw ReadError{line_, std::string("unexpected character '") + c + "'"};
        token.kind = TokenKind::Word;
        token.text = text_.substr(start, position_ - start);
        return token;
    }

    // Saves the position and line, reads one token and restores both. Callers use it to keep a
    // token's line and text for an error message before number() consumes it. It can throw the
    // same errors next() does.
    Token peek()
    {
        const std::size_t position = position_;
        const int line = line_;
        Token token = next();
        position_ = position;
        line_ = line;
        return token;
    }

    int line() const { return line_; }

private:
    static bool isWordChar(char c)
    {
        // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '+';
    }

    // Whitespace, the separators ';' and ',', comments and <guids>.
    void skip()
    {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '\n') {
                ++line_;
                ++position_;
            } else if (std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == ',') {
                ++position_;
            } else if (c == '#' || (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '/')) {
                while (position_ < text_.size() && text_[position_] != '\n')
                    ++position_;
            } else if (c == '<') {
                while (position_ < text_.size() && text_[position_] != '>') {
                    if (text_[position_] == '\n')
                        ++line_;
                    ++position_;
                }
                ++position_;
            } else {
                return;
            }
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
    // Lines count from 1, the number used in error messages.
    int line_ = 1;
};

using Matrix = std::array<double, 16>;

// Matrices are row-major with points as row vectors: a point p maps to p·M, and the translation
// sits in elements 12 to 14.
Matrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Row-major product r = a·b. With row vectors, multiply(a, b) applies a first and then b, so
// multiply(local, parent) maps a point into the local frame's parent space.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
    return r;
}

class Reader {
public:
    Reader(std::string_view text, XMeshData& out) : lexer_(text), out_(out) {}

    // The header is the word "xof", a format word with "txt" at characters 4 to 6, and a third
    // word that is read and ignored. The top-level block then runs to the end of the file.
    void readFile()
    {
        const Token magic = lexer_.next();
        const Token format = lexer_.next();
        if (magic.text != "xof")
            throw ReadError{1, "not an .X file"};
        if (format.text.size() < 7 || format.text.substr(4, 3) != "txt")
            throw ReadError{1, "only the text form of .X files is supported"};
        lexer_.next(); // float size
        readBlockContents(identity(), 0);
        if (meshes_ == 0)
            throw ReadError{lexer_.line(), "the file holds no Mesh"};
        // Material references resolved by name.
        for (const auto& [index, name] : pendingReferences_) {
            const auto found = namedMaterials_.find(name);
            if (found != namedMaterials_.end())
                out_.materials[index] = found->second;
        }
    }

private:
    [[noreturn]] void fail(const Token& at, std::string message) { throw ReadError{at.line, std::move(message)}; }

    // The whole word must parse: "1.5" is accepted, "1.5x" is rejected. The value is checked
    // against the float range before it is returned.
    double number()
    {
        const Token token = lexer_.next();
        if (token.kind != TokenKind::Word)
            fail(token, "expected a number");
        // strtod needs a null-terminated string, which a string_view does not give.
        const std::string text(token.text);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size())
            fail(token, "expected a number, found '" + text + "'");
        if (!fitsFloat(value))
            fail(token, "the number '" + text + "' is out of range");
        return value;
    }

    // A value stored in single precision; the products of a transform can
    // leave the range the file's numbers had.
    float toFloat(double value, const Token& at)
    {
        // Needed because a transform's products can leave float range even though every number
        // read passed fitsFloat.
        if (!fitsFloat(value))
            fail(at, "a transformed value is out of range");
        return static_cast<float>(value);
    }

    // A whole number from 0 to `limit`, checked before it is converted
    // (a huge or not-a-number value never reaches the integer type).
    std::uint64_t count(std::uint64_t limit)
    {
        const Token at = lexer_.peek();
        const double value = number();
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // rejected too. "3" and "3.0" give 3; "2.5", "-1" and values above the limit fail.
        if (!(value >= 0.0 && value <= static_cast<double>(limit)) || value != std::floor(value))
            fail(at, "bad count '" + std::string(at.text) + "' (a whole number from 0 to " + std::to_string(limit) +
                         " is needed)");
        return static_cast<std::uint64_t>(value);
    }

    // Reads `count` numbers into the end of `values`.
    void readNumbers(std::vector<double>& values, std::uint64_t count)
    {
        for (std::uint64_t i = 0; i < count; ++i)
            values.push_back(number());
    }

    void expect(TokenKind kind, const char* what)
    {
        const Token token = lexer_.next();
        if (token.kind != kind)
            fail(token, std::string("expected ") + what);
    }

    // Called just after a '{' has been read; skips to its matching '}', ignoring words and
    // strings, and fails at end of input.
    void skipBlock()
    {
        int depth = 1;
        while (depth > 0) {
            const Token token = lexer_.next();
            if (token.kind == TokenKind::End)
                fail(token, "a block has no closing '}'");
            depth += token.kind == TokenKind::Open ? 1 : token.kind == TokenKind::Close ? -1 : 0;
        }
    }

    // Blocks until '}' (or the end of the file at top level, depth 0).
    // Frames nest by recursion, so their depth is bounded.
    void readBlockContents(const Matrix& transform, int depth)
    {
        const bool topLevel = depth == 0;
        Matrix frameTransform = identity();
        for (;;) {
            const Token token = lexer_.next();
            if (token.kind == TokenKind::End) {
                if (!topLevel)
                    fail(token, "a block has no closing '}'");
                return;
            }
            if (token.kind == TokenKind::Close) {
                if (topLevel)
                    fail(token, "unexpected '}'");
                return;
            }
            // A reference, or a guid-only "{ }", at block level carries nothing read here.
            if (token.kind == TokenKind::Open) { // a reference "{ name }"
                skipBlock();
                continue;
            }
            if (token.kind != TokenKind::Word)
                fail(token, "expected a block");
            const std::string type(token.text);
            std::string name;
            // A block type may be followed by an optional name word before its '{'.
            Token open = lexer_.next();
            if (open.kind == TokenKind::Word) {
                name = open.text;
                open = lexer_.next();
            }
            if (open.kind != TokenKind::Open)
                fail(open, "expected '{' after " + type);
            if (type == "Mesh") {
                readMesh(multiply(frameTransform, transform));
            } else if (type == "Frame") {
                if (depth >= kMaxFrameDepth)
                    fail(open, "Frames nested deeper than " + std::to_string(kMaxFrameDepth) + " levels");
                readBlockContents(multiply(frameTransform, transform), depth + 1);
            } else if (type == "FrameTransformMatrix") {
                // Sixteen numbers in row-major order replace the frame's local matrix.
                for (double& value : frameTransform)
                    value = number();
                expect(TokenKind::Close, "'}' after the matrix");
            } else if (type == "Material") {
                // Block-level materials are kept only by name, for references from material lists.
                namedMaterials_[name] = readMaterial();
            } else {
                skipBlock();
            }
        }
    }

    // Reads the diffuse values, power, specular and emissive values in that order, then any child
    // blocks up to the closing '}'. Every value already passed fitsFloat in number(), so the cast
    // to float stays in range.
    XMaterial readMaterial()
    {
        XMaterial material;
        for (float& value : material.diffuse)
            value = static_cast<float>(number());
        material.power = static_cast<float>(number());
        for (float& value : material.specular)
            value = static_cast<float>(number());
        for (float& value : material.emissive)
            value = static_cast<float>(number());
        for (;;) {
            const Token token = lexer_.next();
            if (token.kind == TokenKind::Close)
                return material;
            // A TextureFilename takes one quoted string; if several appear, the last one is kept.
            if (token.kind == TokenKind::Word && token.text == "TextureFilename") {
                Token open = lexer_.next();
                if (open.kind == TokenKind::Word)
                    open = lexer_.next();
                if (open.kind != TokenKind::Open)
                    fail(open, "expected '{' after TextureFilename");
                const Token file = lexer_.next();
                if (file.kind != TokenKind::String)
                    fail(file, "expected a file name");
                material.textureFile = file.text;
                expect(TokenKind::Close, "'}' after the file name");
            } else if (token.kind == TokenKind::Word) {
                Token open = lexer_.next();
                if (open.kind == TokenKind::Word)
                    open = lexer_.next();
                if (open.kind != TokenKind::Open)
                    fail(open, "expected '{'");
                skipBlock();
            } else if (token.kind == TokenKind::Open) {
                skipBlock();
            } else {
                fail(token, "expected '}' at the end of the Material");
            }
        }
    }

    // Each face is a side count followed by that many vertex indices, each below vertexCount;
    // "3;0,1,2;" gives the face {0, 1, 2}. With vertexCount 0 any face fails. faces is cleared
    // first, so a repeated MeshNormals replaces the earlier one.
    void readFaces(std::vector<std::vector<std::uint32_t>>& faces, std::uint64_t vertexCount)
    {
        const std::uint64_t faceCount = count(kMaxElements);
        faces.clear();
        for (std::uint64_t f = 0; f < faceCount; ++f) {
            const Token at = lexer_.peek();
            const std::uint64_t sides = count(kMaxPolygonSides);
            if (sides < 3)
                fail(at, "a face needs at least three vertices");
            // emplace_back(sides) allocates at most kMaxPolygonSides entries, which are then
            // overwritten with the indices read.
            std::vector<std::uint32_t>& face = faces.emplace_back(sides);
            for (std::uint32_t& index : face) {
                const Token indexToken = lexer_.peek();
                const std::uint64_t value = count(kMaxElements);
                if (value >= vertexCount)
                    fail(indexToken, "vertex index " + std::to_string(value) + " out of range");
                index = static_cast<std::uint32_t>(value);
            }
        }
    }

    // A Mesh gives its positions and faces, then child blocks in any order; a repeated child
    // replaces the earlier one, because each one clears its vectors first.
    void readMesh(const Matrix& transform)
    {
        const Token start = lexer_.peek();
        const std::uint64_t positionCount = count(kMaxElements);
        std::vector<double> positions;
        readNumbers(positions, positionCount * 3);
        std::vector<std::vector<std::uint32_t>> faces;
        readFaces(faces, positionCount);

        std::vector<double> normals;
        std::vector<std::vector<std::uint32_t>> normalFaces;
        std::vector<double> texCoords;
        std::vector<std::uint32_t> faceMaterials;
        std::vector<XMaterial> materials;
        std::vector<std::pair<std::size_t, std::string>> references;
        for (;;) {
            const Token token = lexer_.next();
            if (token.kind == TokenKind::Close)
                break;
            if (token.kind == TokenKind::Open) {
                skipBlock();
                continue;
            }
            if (token.kind == TokenKind::End)
                fail(token, "the Mesh has no closing '}'");
            if (token.kind != TokenKind::Word)
                fail(token, "expected '}' at the end of the Mesh");
            const std::string type(token.text);
            Token open = lexer_.next();
            if (open.kind == TokenKind::Word)
                open = lexer_.next();
            if (open.kind != TokenKind::Open)
                fail(open, "expected '{' after " + type);
            if (type == "MeshNormals") {
                const std::uint64_t normalCount = count(kMaxElements);
                normals.clear();
                readNumbers(normals, normalCount * 3);
                readFaces(normalFaces, normalCount);
                // appendMesh walks normalFaces[f][corner] in step with faces[f][corner], so the
                // face counts and every face's side count must match.
                if (normalFaces.size() != faces.size())
                    fail(open, "MeshNormals has " + std::to_string(normalFaces.size()) + " faces, the Mesh " +
                                   std::to_string(faces.size()));
                for (std::size_t f = 0; f < faces.size(); ++f)
                    if (normalFaces[f].size() != faces[f].size())
                        fail(open, "MeshNormals face " + std::to_string(f) + " has another number of vertices");
                expect(TokenKind::Close, "'}' at the end of MeshNormals");
            } else if (type == "MeshTextureCoords") {
                const std::uint64_t coordinateCount = count(kMaxElements);
                // Texture coordinates are one pair per position, indexed like the positions.
                if (coordinateCount != positionCount)
                    fail(open, "MeshTextureCoords has " + std::to_string(coordinateCount) + " entries for " +
                                   std::to_string(positionCount) + " vertices");
                texCoords.clear();
                readNumbers(texCoords, coordinateCount * 2);
                expect(TokenKind::Close, "'}' at the end of MeshTextureCoords");
            } else if (type == "MeshMaterialList") {
                // A material count, then one material index per face, each below that count, then
                // the materials: inline Material blocks or "{ name }" references that fill slots
                // in order. Items beyond the count are still read, and named ones are still
                // recorded, but take no slot; slots left unfilled keep the default XMaterial.
                const std::uint64_t materialCount = count(kMaxMaterials);
                const std::uint64_t indexCount = count(kMaxElements);
                faceMaterials.clear();
                for (std::uint64_t i = 0; i < indexCount; ++i) {
                    const Token at = lexer_.peek();
                    const std::uint64_t value = count(kMaxElements);
                    if (value >= materialCount)
                        fail(at, "material index " + std::to_string(value) + " out of range");
                    faceMaterials.push_back(static_cast<std::uint32_t>(value));
                }
                materials.assign(materialCount, XMaterial{});
                std::size_t next = 0;
                for (;;) {
                    const Token item = lexer_.next();
                    if (item.kind == TokenKind::Close)
                        break;
                    if (item.kind == TokenKind::Open) {
                        // An empty "{ }" (a guid, for example, is skipped by the lexer) reads
                        // Close at once and takes no slot.
                        const Token reference = lexer_.next();
                        if (reference.kind == TokenKind::Word && next < materials.size())
                            references.emplace_back(next++, std::string(reference.text));
                        if (reference.kind != TokenKind::Close)
                            expect(TokenKind::Close, "'}' after a material name");
                    } else if (item.kind == TokenKind::Word && item.text == "Material") {
                        Token materialOpen = lexer_.next();
                        std::string materialName;
                        if (materialOpen.kind == TokenKind::Word) {
                            materialName = materialOpen.text;
                            materialOpen = lexer_.next();
                        }
                        if (materialOpen.kind != TokenKind::Open)
                            fail(materialOpen, "expected '{' after Material");
                        XMaterial material = readMaterial();
                        if (!materialName.empty())
                            namedMaterials_[materialName] = material;
                        if (next < materials.size())
                            materials[next++] = material;
                    } else {
                        fail(item, "expected a Material in MeshMaterialList");
                    }
                }
            } else {
                skipBlock();
            }
        }
        appendMesh(transform, positions, faces, normals, normalFaces, texCoords, faceMaterials, materials,
                   references, start);
    }

    // Merges one mesh into out_: materials are appended after earlier meshes' materials, positions
    // and normals are transformed, and faces become triangles with one attribute entry per
    // triangle.
    void appendMesh(const Matrix& transform, const std::vector<double>& positions,
                    const std::vector<std::vector<std::uint32_t>>& faces, const std::vector<double>& normals,
                    const std::vector<std::vector<std::uint32_t>>& normalFaces, const std::vector<double>& texCoords,
                    const std::vector<std::uint32_t>& faceMaterials, std::vector<XMaterial>& materials,
                    const std::vector<std::pair<std::size_t, std::string>>& references, const Token& start)
    {
        const bool withNormals = !normalFaces.empty();
        const bool withTexCoords = !texCoords.empty();
        // out_ keeps parallel vertex arrays, so the first mesh fixes whether every mesh carries
        // normals and texture coordinates.
        if (meshes_ > 0 && (withNormals != out_.hasNormals || withTexCoords != out_.hasTexCoords))
            fail(start, "meshes of one file must carry the same vertex elements");
        out_.hasNormals = withNormals;
        out_.hasTexCoords = withTexCoords;
        const std::uint32_t materialBase = static_cast<std::uint32_t>(out_.materials.size());
        // Slot indices local to this mesh become indices into out_.materials by adding
        // materialBase.
        for (const auto& [index, name] : references)
            pendingReferences_.emplace_back(materialBase + index, name);
        for (XMaterial& material : materials)
            out_.materials.push_back(std::move(material));

        // One output vertex per distinct (position, normal) pair.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> vertices;
        auto vertexFor = [&](std::uint32_t position, std::uint32_t normal) {
            // Without normals the normal part of the key is always 0, so each position yields
            // exactly one vertex.
            const auto key = std::make_pair(position, withNormals ? normal : 0u);
            const auto found = vertices.find(key);
            if (found != vertices.end())
                return found->second;
            const std::uint32_t index = static_cast<std::uint32_t>(out_.vertexCount());
            const double* p = &positions[std::size_t{position} * 3];
            for (int c = 0; c < 3; ++c)
                out_.positions.push_back(toFloat(p[0] * transform[c] + p[1] * transform[4 + c] +
                                                     p[2] * transform[8 + c] + transform[12 + c], start));
            if (withNormals) {
                const double* n = &normals[std::size_t{normal} * 3];
                for (int c = 0; c < 3; ++c)
                    out_.normals.push_back(
                        toFloat(n[0] * transform[c] + n[1] * transform[4 + c] + n[2] * transform[8 + c], start));
            }
            if (withTexCoords) {
                // Texture coordinates follow the position index and are copied untransformed.
                out_.texCoords.push_back(static_cast<float>(texCoords[std::size_t{position} * 2]));
                out_.texCoords.push_back(static_cast<float>(texCoords[std::size_t{position} * 2 + 1]));
            }
            vertices.emplace(key, index);
            return index;
        };
        // Every declared position is a vertex, in file order, even when no
        // face uses it; a position met with further normals is split.
        const std::size_t positionCount = positions.size() / 3;
        // The first face corner that uses a position fixes the normal of that position's vertex.
        // For example, if position 2 has normal 5 in face 0 and normal 7 in face 1, its vertex
        // takes normal 5 and face 1 adds a new vertex after all positions.
        std::vector<std::uint32_t> firstNormal(positionCount, 0u);
        std::vector<bool> seen(positionCount, false);
        if (withNormals) {
            for (std::size_t f = 0; f < faces.size(); ++f)
                for (std::size_t corner = 0; corner < faces[f].size(); ++corner)
                    if (!seen[faces[f][corner]]) {
                        seen[faces[f][corner]] = true;
                        firstNormal[faces[f][corner]] = normalFaces[f][corner];
                    }
        }
        // This pass makes the mesh's first positionCount vertices follow the file's position
        // order, placed after earlier meshes' vertices.
        for (std::uint32_t position = 0; position < positionCount; ++position)
            vertexFor(position, firstNormal[position]);
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const auto& face = faces[f];
            // A shorter material list repeats its last index: with 3 indices for 5 faces, faces 3
            // and 4 use the third. Extra indices are ignored.
            const std::uint32_t material =
                materialBase + (faceMaterials.empty() ? 0u : faceMaterials[std::min(f, faceMaterials.size() - 1)]);
            // Fan triangulation: face {a, b, c, d} gives triangles (a, b, c) and (a, c, d).
            for (std::size_t i = 1; i + 1 < face.size(); ++i) {
                for (std::size_t corner : {std::size_t{0}, i, i + 1})
                    out_.indices.push_back(vertexFor(face[corner], withNormals ? normalFaces[f][corner] : 0u));
                out_.attributes.push_back(material);
            }
        }
        // Checked only after appending; on failure readXFile discards the partial output anyway.
        if (out_.vertexCount() > kMaxElements)
            fail(start, "too many vertices");
        // readFile uses this count to fail a file with no Mesh, and appendMesh uses it to know
        // whether the vertex layout is already fixed.
        ++meshes_;
    }

    Lexer lexer_;
    XMeshData& out_;
    int meshes_ = 0;
    // Shared by block-level and list-level Material definitions; a later definition of a name
    // replaces an earlier one.
    std::map<std::string, XMaterial> namedMaterials_;
    // Pairs of a global index into out_.materials and a name, resolved at the end of readFile.
    std::vector<std::pair<std::size_t, std::string>> pendingReferences_;
};

} // namespace

bool readXFile(std::string_view text, XMeshData& out, std::string& error)
{
    // The output is reset before reading and again on failure, so a caller never sees a partial
    // mesh; error is written only on failure.
    out = XMeshData();
    try {
        Reader(text, out).readFile();
        return true;
    } catch (const ReadError& e) {
        error = "line " + std::to_string(e.line) + ": " + e.message;
        out = XMeshData();
        return false;
    }
}
