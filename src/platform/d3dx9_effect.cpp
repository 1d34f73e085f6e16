/*
 * Turns effect text into a working effect and drives it through the Begin / BeginPass /
 * CommitChanges / EndPass / End cycle. Creation first parses the text with parseEffectFile, then
 * builds an Effect, then compiles a GL program for each pass. The effect keeps one 16-float value
 * per parameter with a version counter, and each pass remembers the last version it uploaded, so
 * CommitChanges and BeginPass send only changed uniforms. Begin saves the device render states
 * that the technique's passes set, and End restores them and unbinds the effect's programs. Each
 * cycle call is recorded in the device call log first, even when it then fails.
 */
#include "platform/d3dx9_effect.h"

#include "platform/d3d9_device.h"
#include "platform/file_path.h"
#include "platform/fx_parser.h"
#include "platform/gl_backend.h"
#include "platform/gl_programs.h"
#include "platform/file_bytes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies the text with its terminating null into a new buffer. It always returns
// D3DXERR_INVALIDDATA so callers can return its result directly. If creating the buffer fails,
// *errors stays null.
HRESULT errorBuffer(const std::string& text, ID3DXBuffer** errors)
{
    if (errors) {
        *errors = nullptr;
        if (SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(text.size() + 1), errors)))
            std::memcpy((*errors)->GetBufferPointer(), text.c_str(), text.size() + 1);
    }
    return D3DXERR_INVALIDDATA;
}

// Rewrites the GLSL compiler's "0:12(5): error: ..." (or "0(12) : error
// ...") lines as "<file>(12): error: ...", the lines being the .fx file's.
std::string compilerErrors(const std::string& log, const std::string& sourceName, const std::string& what)
{
    // Matches "0:12(5): error: x": group 1 is the line (12) and group 2 is the rest of the
    // message.
    static const std::regex mesa(R"(^\s*\d+:(\d+)\(\d+\):\s*(.*)$)");
    // Matches "ERROR: 0:12: 'x' : undeclared" (giving 12 and "'x' : undeclared") and "0(12) :
    // error C1008" (giving 12 and "error C1008"). The lines are .fx lines because shaderSource
    // emits #line directives.
    static const std::regex other(R"(^\s*(?:ERROR:\s*)?\d+[:(](\d+)\)?\s*:\s*(.*)$)");
    std::istringstream lines(log);
    std::string line;
    std::string result;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        std::smatch match;
        if (std::regex_match(line, match, mesa) || std::regex_match(line, match, other))
            result += sourceName + "(" + match[1].str() + "): " + match[2].str() + "\n";
        else
            result += sourceName + ": " + what + ": " + line + "\n";
    }
    // With an empty log there is still one line of text. This keeps errors non-empty so that
    // compile reports failure.
    if (result.empty())
        result = sourceName + ": " + what + " failed\n";
    return result;
}

class Effect final : public RefCounted<ID3DXEffect> {
public:
    // Keeps the device alive for the effect's lifetime; the destructor balances this with
    // releaseInternal. Samplers with an explicit stage use that stage. All other samplers get
    // consecutive units from kEffectTextureUnit up. For example, with samplers A, B (stage 2) and
    // C, A gets kEffectTextureUnit, B gets 2 and C gets kEffectTextureUnit + 1.
    Effect(D3D9Device* device, FxFile file, std::string sourceName)
        : device_(device), file_(std::move(file)), sourceName_(std::move(sourceName))
    {
        device_->retainInternal();
        parameters_.resize(file_.parameters.size());
        int textureUnit = kEffectTextureUnit;
        for (std::size_t i = 0; i < file_.parameters.size(); ++i) {
            const FxParameter& declaration = file_.parameters[i];
            Parameter& parameter = parameters_[i];
            std::copy(std::begin(declaration.defaults), std::end(declaration.defaults), parameter.value);
            if (declaration.type == FxType::Sampler)
                parameter.unit = declaration.stage >= 0 ? declaration.stage : textureUnit++;
        }
        // techniques_ mirrors the shape of file_.techniques, so the same indices address both.
        techniques_.resize(file_.techniques.size());
        for (std::size_t t = 0; t < file_.techniques.size(); ++t)
            techniques_[t].passes.resize(file_.techniques[t].passes.size());
    }

    // Compiles every pass (nothing to compile on a record-only device).
    bool compile(const D3DXMACRO* defines, std::string& errors)
    {
        GlBackend* backend = device_->backend();
        for (std::size_t t = 0; t < techniques_.size(); ++t) {
            for (std::size_t p = 0; p < techniques_[t].passes.size(); ++p) {
                Pass& pass = techniques_[t].passes[p];
                // uploaded starts at 0 while Parameter::version starts at 1, so the first
                // applyParameters uploads every parameter.
                pass.uploaded.assign(parameters_.size(), 0);
                pass.locations.assign(parameters_.size(), -1);
                // Without a backend, an empty GlProgram stands in so that BeginPass still succeeds
                // and calls can be recorded.
                if (!backend) {
                    pass.program = std::make_unique<GlProgram>();
                    continue;
                }
                const FxPass& declaration = file_.techniques[t].passes[p];
                // A negative block index means the pass has no block of that kind, and an empty
                // source string is passed for it.
                const std::string vertex =
                    declaration.vertexBlock < 0 ? std::string() : shaderSource(declaration, FxBlockKind::Vertex, defines);
                const std::string fragment = declaration.fragmentBlock < 0
                                                 ? std::string()
                                                 : shaderSource(declaration, FxBlockKind::Fragment, defines);
                std::string log;
                pass.program = backend->createProgram(vertex, fragment, log);
                // The loop goes on after a failure, so one call reports the errors of every pass.
                if (!pass.program) {
                    errors += compilerErrors(log, sourceName_, "technique '" + file_.techniques[t].name + "'");
                    continue;
                }
                for (std::size_t i = 0; i < parameters_.size(); ++i) {
                    // Sampler units are bound into the program once here. They do not change
                    // later, so applyParameters never resets them.
                    pass.locations[i] = backend->uniformLocation(*pass.program, file_.parameters[i].name.c_str());
                    if (pass.locations[i] >= 0 && file_.parameters[i].type == FxType::Sampler)
                        backend->setSamplerUnit(*pass.program, pass.locations[i], parameters_[i].unit);
                }
            }
        }
        // Stage samplers read the device's own stage textures and get no sampler object. Every
        // other sampler gets one, which applyParameters dereferences.
        if (backend) {
            for (std::size_t i = 0; i < parameters_.size(); ++i)
                if (file_.parameters[i].type == FxType::Sampler && file_.parameters[i].stage < 0)
                    parameters_[i].sampler = backend->createSampler(file_.parameters[i].samplerStates);
        }
        // Success means nothing was appended to errors, nor was anything in it on entry.
        return errors.empty();
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        device_->AddRef();
        *device = device_;
        return D3D_OK;
    }

    D3DXHANDLE GetParameterByName(D3DXHANDLE, LPCSTR name) override
    {
        const int index = parameterIndex(name);
        // Stage samplers can still be found by parameterIndex, but they are never handed out as
        // handles.
        if (index < 0 || file_.parameters[static_cast<std::size_t>(index)].stage >= 0)
            return nullptr; // stage samplers read the device; they are not parameters
        return file_.parameters[static_cast<std::size_t>(index)].name.c_str();
    }

    D3DXHANDLE GetTechniqueByName(LPCSTR name) override
    {
        const int index = techniqueIndex(name);
        return index < 0 ? nullptr : file_.techniques[static_cast<std::size_t>(index)].name.c_str();
    }

    HRESULT SetTechnique(D3DXHANDLE technique) override
    {
        // The call is recorded before validation, so an unknown name is logged with the caller's
        // pointer. A known name is logged with the effect's own string.
        const int index = techniqueIndex(technique);
        D3DCall call{D3DCallKind::EffectSetTechnique};
        call.object = this;
        call.name = index >= 0 ? file_.techniques[static_cast<std::size_t>(index)].name.c_str() : technique;
        device_->record(call);
        if (index < 0)
            return D3DERR_INVALIDCALL;
        current_ = index;
        return D3D_OK;
    }

    // current_ starts at 0, so this indexes the first technique until SetTechnique changes it.
    D3DXHANDLE GetCurrentTechnique() override { return file_.techniques[static_cast<std::size_t>(current_)].name.c_str(); }

    HRESULT SetFloat(D3DXHANDLE parameter, float value) override { return setScalar(parameter, value, true); }
    HRESULT SetInt(D3DXHANDLE parameter, INT value) override
    {
        // fromFloat false means an Int parameter keeps the value as given. SetFloat(2.7) on an Int
        // parameter is truncated to 2 instead.
        return setScalar(parameter, static_cast<float>(value), false);
    }
    HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override
    {
        // Any non-zero BOOL becomes 1.0f. A Float parameter set this way holds 1.0 or 0.0.
        return setScalar(parameter, value ? 1.0f : 0.0f, false);
    }

    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* value) override
    {
        if (!value)
            return D3DERR_INVALIDCALL;
        const float values[4] = {value->x, value->y, value->z, value->w};
        // setFloats copies only as many components as the parameter type has. A Vec2 takes x and
        // y, and a Float takes x alone.
        return setFloats(parameter, values, 4, {FxType::Float, FxType::Vec2, FxType::Vec3, FxType::Vec4});
    }

    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* value) override
    {
        if (!value)
            return D3DERR_INVALIDCALL;
        // Copies the 16 floats in data() order with no transposing. Only Mat4 parameters accept a
        // matrix.
        return setFloats(parameter, value->data(), 16, {FxType::Mat4});
    }

    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) override
    {
        if (!values)
            return D3DERR_INVALIDCALL;
        // count is capped at 16, so 20 floats become 16. Then setFloats trims it again to the
        // parameter's component count.
        return setFloats(parameter, values, static_cast<int>(std::min<UINT>(count, 16)),
                         {FxType::Float, FxType::Vec2, FxType::Vec3, FxType::Vec4, FxType::Mat4});
    }

    HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) override
    {
        if (!data)
            return D3DERR_INVALIDCALL;
        const int index = parameterIndex(parameter);
        // Int parameters take their first 4 bytes as an INT through SetInt. memcpy reads them
        // without an alignment requirement. With fewer than 4 bytes the call falls through to
        // setFloats, which rejects Int.
        if (index >= 0 && file_.parameters[static_cast<std::size_t>(index)].type == FxType::Int && bytes >= 4) {
            INT value;
            std::memcpy(&value, data, 4);
            return SetInt(parameter, value);
        }
        float values[16] = {};
        // Only whole floats are taken. For example, 6 bytes give count 1 and 100 bytes give 16.
        // The rest of values stays zero but is not copied, because setFloats copies only count
        // values.
        const UINT count = std::min<UINT>(bytes / 4, 16);
        std::memcpy(values, data, count * 4);
        return setFloats(parameter, values, static_cast<int>(count),
                         {FxType::Float, FxType::Vec2, FxType::Vec3, FxType::Vec4, FxType::Mat4, FxType::Bool});
    }

    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override
    {
        // recordParameter logs the call even when the parameter is unknown or the texture is
        // rejected below.
        const int index = recordParameter(parameter);
        if (index < 0)
            return D3DERR_INVALIDCALL;
        const FxParameter& declaration = file_.parameters[static_cast<std::size_t>(index)];
        D3D9Texture* impl = textureImpl(texture);
        // Rejected cases are: non-sampler parameters, stage samplers, and non-null textures that
        // are not D3D9Texture objects. A null texture is accepted and clears the binding.
        if (declaration.type != FxType::Sampler || declaration.stage >= 0 || (texture && !impl))
            return D3DERR_INVALIDCALL;
        Parameter& p = parameters_[static_cast<std::size_t>(index)];
        // AddRef comes before Release so that setting the same texture again never drops its count
        // to zero in between.
        if (impl)
            impl->AddRef();
        if (p.texture)
            p.texture->Release();
        p.texture = impl;
        return D3D_OK;
    }

    HRESULT GetFloat(D3DXHANDLE parameter, float* value) override
    {
        const int index = parameterIndex(parameter);
        if (index < 0 || !value)
            return D3DERR_INVALIDCALL;
        *value = parameters_[static_cast<std::size_t>(index)].value[0];
        return D3D_OK;
    }

    HRESULT GetInt(D3DXHANDLE parameter, INT* value) override
    {
        const int index = parameterIndex(parameter);
        if (index < 0 || !value)
            return D3DERR_INVALIDCALL;
        *value = static_cast<INT>(parameters_[static_cast<std::size_t>(index)].value[0]);
        return D3D_OK;
    }

    HRESULT Begin(UINT* passes, DWORD flags) override
    {
        D3DCall call{D3DCallKind::EffectBegin, flags};
        call.object = this;
        const FxTechnique& technique = file_.techniques[static_cast<std::size_t>(current_)];
        call.b = static_cast<DWORD>(technique.passes.size());
        device_->record(call);
        // The call is logged before the begun_ check, so a nested Begin is still recorded.
        if (begun_)
            return D3DERR_INVALIDCALL;
        begun_ = true;
        saved_.clear();
        // Each render state that any pass of the technique sets is saved once, with the device's
        // value at Begin time. With D3DXFX_DONOTSAVESTATE, saved_ stays empty and End restores
        // nothing. The other flag bits are ignored.
        if (!(flags & D3DXFX_DONOTSAVESTATE)) {
            for (const FxPass& pass : technique.passes) {
                for (const FxRenderState& s : pass.states) {
                    const bool known = std::any_of(saved_.begin(), saved_.end(),
                                                   [&](const FxRenderState& kept) { return kept.state == s.state; });
                    if (!known)
                        saved_.push_back({s.state, device_->state().renderStates[s.state]});
                }
            }
        }
        if (passes)
            *passes = static_cast<UINT>(technique.passes.size());
        return D3D_OK;
    }

    HRESULT BeginPass(UINT index) override
    {
        D3DCall call{D3DCallKind::EffectBeginPass, index};
        call.object = this;
        device_->record(call);
        Technique& technique = techniques_[static_cast<std::size_t>(current_)];
        // passIndex_ >= 0 means a pass is still open, so EndPass must come before the next
        // BeginPass.
        if (!begun_ || index >= technique.passes.size() || passIndex_ >= 0)
            return D3DERR_INVALIDCALL;
        const FxPass& declaration = file_.techniques[static_cast<std::size_t>(current_)].passes[index];
        // Render states are applied before the program check. passIndex_ is also set first, so a
        // pass without a program still needs EndPass.
        for (const FxRenderState& s : declaration.states)
            device_->SetRenderState(s.state, s.value);
        passIndex_ = static_cast<int>(index);
        Pass& pass = technique.passes[index];
        if (!pass.program)
            return D3DERR_INVALIDCALL;
        device_->setProgram(pass.program.get());
        // Uploads only the parameters whose version differs from what this pass last uploaded.
        applyParameters(pass);
        return D3D_OK;
    }

    HRESULT CommitChanges() override
    {
        D3DCall call{D3DCallKind::EffectCommitChanges};
        call.object = this;
        device_->record(call);
        if (passIndex_ < 0)
            return D3DERR_INVALIDCALL;
        Pass& pass = techniques_[static_cast<std::size_t>(current_)].passes[static_cast<std::size_t>(passIndex_)];
        // Texture samplers are rebound on every commit. Uniforms go again only when changed since
        // this pass's last upload.
        if (pass.program)
            applyParameters(pass);
        return D3D_OK;
    }

    HRESULT EndPass() override
    {
        D3DCall call{D3DCallKind::EffectEndPass};
        call.object = this;
        device_->record(call);
        if (passIndex_ < 0)
            return D3DERR_INVALIDCALL;
        // Render states stay as the pass set them; only End restores them.
        passIndex_ = -1;
        return D3D_OK;
    }

    HRESULT End() override
    {
        D3DCall call{D3DCallKind::EffectEnd};
        call.object = this;
        device_->record(call);
        if (!begun_)
            return D3DERR_INVALIDCALL;
        begun_ = false;
        passIndex_ = -1;
        // Restores in the order the states were first met in the passes. Each state appears only
        // once, so the order does not change the result.
        for (const FxRenderState& s : saved_)
            device_->SetRenderState(s.state, s.value);
        saved_.clear();
        // Unbinds this effect's program so the device does not draw with it after End.
        releaseProgram();
        return D3D_OK;
    }

    // Nothing is held that depends on the device being reset, so these have no work.
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    struct Parameter {
        // Holds every parameter type in 16 floats. Scalars use value[0], vectors the first 2–4
        // floats, and Mat4 all 16.
        float value[16] = {};
        // Bumped on each successful Set; applyParameters compares it with Pass::uploaded.
        std::uint32_t version = 1;
        // Texture unit for samplers; -1 for every other type.
        int unit = -1;
        D3D9Texture* texture = nullptr; // holds a reference
        std::unique_ptr<GlSamplerObject> sampler;
    };

    struct Pass {
        std::unique_ptr<GlProgram> program;
        // locations and uploaded are indexed like parameters_. A location of -1 means the program
        // has no such uniform, and it is never uploaded.
        std::vector<GLint> locations;
        std::vector<std::uint32_t> uploaded;
    };

    struct Technique {
        std::vector<Pass> passes;
    };

    ~Effect() override
    {
        // The program is unbound before the backend forgets the programs, so the device is not
        // left pointing at one.
        releaseProgram();
        GlBackend* backend = device_->backend();
        for (Parameter& p : parameters_) {
            if (p.texture)
                p.texture->Release();
            if (backend && p.sampler)
                backend->forgetSampler(*p.sampler);
        }
        for (Technique& technique : techniques_)
            for (Pass& pass : technique.passes)
                if (backend && pass.program)
                    backend->forgetProgram(*pass.program);
        parameters_.clear();
        techniques_.clear();
        // Released last, because the steps above still use device_ and its backend.
        device_->releaseInternal();
    }

    // The device stops using this effect's programs.
    void releaseProgram()
    {
        for (Technique& technique : techniques_)
            for (Pass& pass : technique.passes)
                if (pass.program && device_->state().program == pass.program.get())
                    device_->setProgram(nullptr);
    }

    int parameterIndex(D3DXHANDLE name) const
    {
        if (!name)
            return -1;
        // The pointer comparison matches handles from GetParameterByName, which are the stored
        // names' own c_str(). The string comparison accepts any equal name from the caller.
        for (std::size_t i = 0; i < file_.parameters.size(); ++i)
            if (file_.parameters[i].name.c_str() == name || file_.parameters[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    int techniqueIndex(D3DXHANDLE name) const
    {
        if (!name)
            return -1;
        for (std::size_t i = 0; i < file_.techniques.size(); ++i)
            if (file_.techniques[i].name.c_str() == name || file_.techniques[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    int recordParameter(D3DXHANDLE name)
    {
        const int index = parameterIndex(name);
        // The call record is built only when the device keeps a call log.
        if (device_->callLog()) {
            D3DCall call{D3DCallKind::EffectSetParameter};
            call.object = this;
            call.name = index >= 0 ? file_.parameters[static_cast<std::size_t>(index)].name.c_str() : name;
            device_->record(call);
        }
        return index;
    }

    HRESULT setScalar(D3DXHANDLE name, float value, bool fromFloat)
    {
        const int index = recordParameter(name);
        if (index < 0)
            return D3DERR_INVALIDCALL;
        const FxType type = file_.parameters[static_cast<std::size_t>(index)].type;
        Parameter& p = parameters_[static_cast<std::size_t>(index)];
        switch (type) {
        case FxType::Float: p.value[0] = value; break;
        // Ints set through SetFloat are truncated toward zero: 2.7 becomes 2 and -2.7 becomes -2.
        case FxType::Int: p.value[0] = fromFloat ? std::trunc(value) : value; break;
        case FxType::Bool: p.value[0] = value != 0.0f ? 1.0f : 0.0f; break;
        // Vector, matrix and sampler parameters reject scalar setters.
        default: return D3DERR_INVALIDCALL;
        }
        // The new version makes every pass upload this parameter at its next apply.
        ++p.version;
        return D3D_OK;
    }

    HRESULT setFloats(D3DXHANDLE name, const float* values, int count, std::initializer_list<FxType> accepted)
    {
        const int index = recordParameter(name);
        if (index < 0)
            return D3DERR_INVALIDCALL;
        const FxType type = file_.parameters[static_cast<std::size_t>(index)].type;
        if (std::find(accepted.begin(), accepted.end(), type) == accepted.end())
            return D3DERR_INVALIDCALL;
        Parameter& p = parameters_[static_cast<std::size_t>(index)];
        // Extra values are dropped. With fewer values than components, the remaining floats keep
        // their earlier contents. For example, 2 floats into a Vec4 change only x and y.
        const int n = std::min(count, fxComponentCount(type));
        std::copy(values, values + n, p.value);
        ++p.version;
        return D3D_OK;
    }

    void applyParameters(Pass& pass)
    {
        GlBackend* backend = device_->backend();
        if (!backend)
            return;
        for (std::size_t i = 0; i < parameters_.size(); ++i) {
            Parameter& p = parameters_[i];
            const FxParameter& declaration = file_.parameters[i];
            if (declaration.type == FxType::Sampler) {
                // Stage samplers are skipped because they read the device's stage textures.
                if (declaration.stage < 0)
                    backend->bindEffectTexture(p.unit, p.texture, *p.sampler);
                continue;
            }
            // Skips uniforms that the program lacks or that already hold the current version.
            if (pass.locations[i] < 0 || pass.uploaded[i] == p.version)
                continue;
            backend->setUniform(*pass.program, pass.locations[i], declaration.type, p.value);
            pass.uploaded[i] = p.version;
        }
    }

    std::string shaderSource(const FxPass& pass, FxBlockKind kind, const D3DXMACRO* defines) const
    {
        const bool vertex = kind == FxBlockKind::Vertex;
        // Only reached with a backend, since compile returns before calling this when there is
        // none.
        const bool fixup = vertex && device_->backend()->needsClipFixup();
        std::string source = "#version 330 core\n";
        source += vertex ? "#define FX_VERTEX 1\n" : "#define FX_FRAGMENT 1\n";
        // The macro list ends at the first entry with a null Name. A null Definition gives an
        // empty body, so {"FOG","1"} gives "#define FOG 1" and {"FOG",null} gives "#define FOG ".
        for (const D3DXMACRO* macro = defines; macro && macro->Name; ++macro)
            source += std::string("#define ") + macro->Name + " " + (macro->Definition ? macro->Definition : "") + "\n";
        if (vertex) {
            source += vertexInputDeclarations();
        } else {
            source += "out vec4 fragColor;\n";
            // A pass with no vertex block of its own gets the inputs ff_diffuse, ff_texcoord0 and
            // ff_texcoord1 declared for its fragment shader.
            if (pass.vertexBlock < 0)
                source += "in vec4 ff_diffuse;\nin vec2 ff_texcoord0;\nin vec2 ff_texcoord1;\n";
        }
        // Every parameter is declared as a uniform in both stages, including ones the block never
        // uses. Such a uniform may have no location, so it is never uploaded.
        for (const FxParameter& p : file_.parameters)
            source += std::string("uniform ") + fxGlslTypeName(p.type) + " " + p.name + ";\n";
        // Renames the block's main to fx_user_main. The wrapper emitted below then calls it and
        // applies clipFixupStatement afterwards.
        if (fixup)
            source += "#define main fx_user_main\n";
        for (const FxBlock& block : file_.blocks)
            if (block.kind == FxBlockKind::Common)
                source += "#line " + std::to_string(block.line) + "\n" + block.code + "\n";
        const FxBlock& own = file_.blocks[static_cast<std::size_t>(vertex ? pass.vertexBlock : pass.fragmentBlock)];
        source += "#line " + std::to_string(own.line) + "\n" + own.code + "\n";
        if (fixup)
            source += std::string("#undef main\nvoid main()\n{\n    fx_user_main();\n    ") + clipFixupStatement() + "\n}\n";
        return source;
    }

    D3D9Device* device_;
    FxFile file_;
    std::string sourceName_;
    std::vector<Parameter> parameters_;
    std::vector<Technique> techniques_;
    // Index into both file_.techniques and techniques_.
    int current_ = 0;
    bool begun_ = false;
    // -1 while no pass is open between BeginPass and EndPass.
    int passIndex_ = -1;
    // Pairs of render state and the value to restore in End.
    std::vector<FxRenderState> saved_;
};

} // namespace

HRESULT D3DXCreateEffectFromMemory(IDirect3DDevice9* device, LPCSTR sourceText, UINT sourceLength,
                                   LPCSTR sourceName, const D3DXMACRO* defines, DWORD, ID3DXEffect** effect,
                                   ID3DXBuffer** errors)
{
    // Both outputs are cleared first, so on any failure *effect is null and *errors is null unless
    // an error text was made.
    if (effect)
        *effect = nullptr;
    if (errors)
        *errors = nullptr;
    const std::string name = sourceName ? sourceName : "effect";
    if (!device || !effect || !sourceText) {
        errorBuffer(name + ": error: no device or no text\n", errors);
        return D3DERR_INVALIDCALL;
    }
    FxFile file;
    std::string text;
    // On parse failure, text holds the parser's messages and becomes the error buffer.
    if (!parseEffectFile(std::string_view(sourceText, sourceLength), name, file, text))
        return errorBuffer(text, errors);
    auto* created = new Effect(deviceImpl(device), std::move(file), name);
    // compile appends to the same string that parseEffectFile filled.
    if (!created->compile(defines, text)) {
        // Release drops the reference rather than deleting, so the destructor's cleanup of device
        // and backend objects still runs.
        created->Release();
        return errorBuffer(text, errors);
    }
    *effect = created;
    return D3D_OK;
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR fileName, const D3DXMACRO* defines,
                                  LPD3DXINCLUDE include, DWORD flags, LPD3DXEFFECTPOOL pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors)
{
    if (effect)
        *effect = nullptr;
    if (errors)
        *errors = nullptr;
    const std::string name = fileName ? fileName : "";
    // Any non-null include handler or effect pool fails the call before the file is read.
    if (include || pool) {
        errorBuffer(name + ": error: include handlers and effect pools are not supported\n", errors);
        return D3DERR_INVALIDCALL;
    }
    // A null file name gives an empty FileBytes whose error is "no file name". That leads to
    // D3DERR_NOTFOUND just like an unreadable file.
    const FileBytes file = fileName ? readFileBytes(nativePath(name), kMaxEffectFileBytes) : FileBytes{{}, "no file name"};
    if (!file.ok()) {
        errorBuffer(name + ": error: " + file.error + "\n", errors);
        return D3DERR_NOTFOUND;
    }
    const std::string& text = file.bytes;
    // The name as given becomes the sourceName, so error texts start with the path the caller
    // passed. flags is passed on but not used.
    return D3DXCreateEffectFromMemory(device, text.c_str(), static_cast<UINT>(text.size()), name.c_str(), defines,
                                      flags, effect, errors);
}
