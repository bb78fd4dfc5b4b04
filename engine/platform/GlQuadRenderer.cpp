/*
 * Batches coloured, textured quads and draws them with OpenGL, sending as few state changes as it
 * can. init builds one program per texture operation and alpha mode, the buffers, the samplers and
 * a white texture, and must succeed before queue or submit does anything. queue copies vertices
 * and groups neighbours with equal keys into segments; submit uploads the lot and, for each
 * segment, lets apply change only the state that differs from the cached key. Calls that alter
 * state outside the key, such as the matrix or the alpha mask, submit first, so quads already
 * queued are drawn under the state they were queued with.
 */
#include "GlQuadRenderer.h"

#include "GlHeaders.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Neither shader source has a #version line, because GLSL wants it ahead of the defines; compile
// receives it in the prefix.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uMatrix;
out vec4 vColour;
out vec2 vUv;
void main()
{
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vColour = aColour;
    vUv = aUv;
}
)";

// The texture operations of the render-state codes, then the alpha test
// (alpha at least 1/255 passes) that stencil masks rely on. One program per
// operation: software rasterisers run every side of a branch.
const char* kFragmentShader = R"(
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 oColour;
void main()
{
    vec4 t = texture(uTexture, vUv);
#if ALPHA_ONE
    t.a = 1.0;
#endif
    vec4 c = vColour;
#if TEX_OP == 0
    vec4 r = t * c;
#elif TEX_OP == 1
    vec4 r = vec4(mix(c.rgb, t.rgb, t.a), c.a);
#elif TEX_OP == 2
    vec4 r = vec4(t.rgb * t.rgb + (vec3(1.0) - t.rgb) * c.rgb, t.a * c.a);
#elif TEX_OP == 3
    vec4 r = t;
#else
    vec4 r = vec4(min(t.rgb + c.rgb, vec3(1.0)), t.a * c.a);
#endif
    if (r.a < 0.5 / 255.0)
        discard;
    oColour = r;
}
)";

// Blend codes 1-11 (validated by the caller).
const GLenum kBlendFactors[12] = {GL_ONE, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                  GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                  GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};

// Returns 0 on failure, with the first 511 characters of the driver's log in *error and the shader
// already deleted, so the caller frees only what earlier calls returned.
GLuint compile(GLenum kind, const std::string& prefix, const char* source, std::string* error)
{
    GLuint shader = glCreateShader(kind);
    const char* parts[2] = {prefix.c_str(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlQuadRenderer::~GlQuadRenderer()
{
    shutdown();
}

// Fills one slot of mPrograms. A program that fails to link stays in its slot, where the shutdown
// that init then calls finds and deletes it.
bool GlQuadRenderer::buildProgram(int texOp, bool alphaOne, std::string* error)
{
    Program& p = mPrograms[texOp][alphaOne];
    const std::string prefix = "#version 330 core\n#define TEX_OP " + std::to_string(texOp) + "\n#define ALPHA_ONE " +
                               (alphaOne ? "1" : "0") + "\n";
    GLuint vs = compile(GL_VERTEX_SHADER, "#version 330 core\n", kVertexShader, error);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, prefix, kFragmentShader, error) : 0;
    if (!fs) {
        if (vs)
            glDeleteShader(vs);
        return false;
    }
    p.program = glCreateProgram();
    glAttachShader(p.program, vs);
    glAttachShader(p.program, fs);
    glLinkProgram(p.program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        *error = "shader link";
        return false;
    }
    p.matrixLocation = glGetUniformLocation(p.program, "uMatrix");
    // glUniform1i writes to the program in use, so this must come before the sampler uniform is
    // set to texture unit 0.
    glUseProgram(p.program);
    glUniform1i(glGetUniformLocation(p.program, "uTexture"), 0);
    // A new program's uMatrix holds zeros, so the first submit that uses it must upload the matrix
    // even if setMatrix sees no change.
    p.matrixDirty = true;
    return true;
}

bool GlQuadRenderer::init(std::string* error)
{
    for (int op = 0; op < 5; ++op)
        for (int a = 0; a < 2; ++a)
            if (!buildProgram(op, a != 0, error)) {
                shutdown();
                return false;
            }

    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenBuffers(1, &mVbo);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    // Only reserves room for a full batch; submit replaces the store with the vertices queued.
    glBufferData(GL_ARRAY_BUFFER, sizeof(QuadVertex) * mVertices.size(), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    // The ARGB word is B, G, R, A in memory.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, u)));

    // Two triangles per quad, sharing the diagonal between corners 0 and 2: quad 2 gives 8, 9, 10,
    // 10, 11, 8. The highest index is 999 * 4 + 3 = 3999, which fits 16 bits; a larger kMaxQuads
    // must keep it below 65536.
    std::vector<GLushort> indices(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const GLushort n = static_cast<GLushort>(q * 4);
        const GLushort pattern[6] = {n, static_cast<GLushort>(n + 1), static_cast<GLushort>(n + 2),
                                     static_cast<GLushort>(n + 2), static_cast<GLushort>(n + 3), n};
        std::memcpy(&indices[q * 6], pattern, sizeof pattern);
    }
    glGenBuffers(1, &mIbo);
    // The vertex array object remembers this binding, so binding mVao again also brings the
    // indices back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);

    GLfloat maxAniso = 1.0f;
    // Clears an earlier error, so that the check after the query reports on the query alone. Where
    // the anisotropy extension is unknown the query fails and the limit stays 1, which leaves
    // anisotropy off.
    glGetError();
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
    mMaxAnisotropy = glGetError() == GL_NO_ERROR && maxAniso >= 1.0f ? maxAniso : 1.0f;

    // Mip, magnification and minification per filter code. Textures with one
    // level take the filters without the mip part: the same pixels, and a
    // software rasteriser then skips the level-of-detail work.
    const GLenum minFilters[2][4] = {
        {GL_NEAREST, GL_LINEAR, GL_LINEAR, GL_LINEAR},
        {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR}};
    const GLenum magFilters[4] = {GL_NEAREST, GL_LINEAR, GL_LINEAR, GL_LINEAR};
    for (int m = 0; m < 2; ++m)
        for (int f = 0; f < 4; ++f)
            for (int u = 0; u < 2; ++u)
                for (int v = 0; v < 2; ++v) {
                    GLuint s = 0;
                    glGenSamplers(1, &s);
                    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilters[m][f]);
                    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magFilters[f]);
                    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, u ? GL_REPEAT : GL_CLAMP_TO_EDGE);
                    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, v ? GL_REPEAT : GL_CLAMP_TO_EDGE);
                    if (f == 3 && mMaxAnisotropy > 1.0f)
                        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, mMaxAnisotropy);
                    mSamplers[m][f][u][v] = s;
                }

    // Stands in for texture name 0 in apply. With operation 0 a white texel leaves the vertex
    // colour as it is, since t * c is then c.
    const GLuint white = 0xFFFFFFFFu;
    glGenTextures(1, &mWhiteTexture);
    glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);

    mPending = 0;
    mUnflushedQuads = 0;
    // The calls above bound objects without going through apply, so the first key must set
    // everything.
    mAppliedValid = false;
    mReady = glGetError() == GL_NO_ERROR;
    if (!mReady)
        *error = "GL set-up";
    return mReady;
}

void GlQuadRenderer::shutdown()
{
    // Makes a second call harmless. init builds program [0][0] before anything else, so if that
    // and mVao are both 0 there is nothing to delete and no GL call is made.
    if (!mPrograms[0][0].program && !mVao)
        return;
    if (mWhiteTexture)
        glDeleteTextures(1, &mWhiteTexture);
    for (auto& m : mSamplers)
        for (auto& f : m)
            for (auto& u : f)
                for (GLuint& s : u)
                    if (s) {
                        glDeleteSamplers(1, &s);
                        s = 0;
                    }
    if (mIbo)
        glDeleteBuffers(1, &mIbo);
    if (mVbo)
        glDeleteBuffers(1, &mVbo);
    if (mVao)
        glDeleteVertexArrays(1, &mVao);
    for (auto& op : mPrograms)
        for (Program& p : op)
            if (p.program) {
                glDeleteProgram(p.program);
                p = Program();
            }
    mWhiteTexture = mIbo = mVbo = mVao = 0;
    // Quads still queued are dropped, not drawn.
    mPending = 0;
    mSegmentCount = 0;
    mReady = false;
}

// Reads four vertices, in order around the quad as the index pattern expects.
void GlQuadRenderer::queue(const BatchKey& key, const QuadVertex* vertices)
{
    if (!mReady)
        return;
    // Has to come before the segment test: submit empties the segment list, and the test then
    // opens a new segment starting at quad 0.
    if (mPending >= kMaxQuads)
        submit();
    // Only the last segment is compared, which keeps the drawing order that blending depends on.
    // Keys A, A, B, A make three segments, with first and count 0 and 2, 2 and 1, 3 and 1.
    if (mSegmentCount == 0 || !(key == mSegments[mSegmentCount - 1].key)) {
        if (mSegmentCount == kMaxSegments)
            submit();
        mSegments[mSegmentCount++] = Segment{key, mPending, 0};
    }
    std::memcpy(&mVertices[static_cast<std::size_t>(mPending) * 4], vertices, sizeof(QuadVertex) * 4);
    ++mSegments[mSegmentCount - 1].count;
    ++mPending;
}

// One upload for everything queued, then one draw per run of equal state.
void GlQuadRenderer::submit()
{
    if (!mReady || mPending == 0)
        return;
    // Unlike the index buffer, this binding is not part of the vertex array object, so it is set
    // before each upload.
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    // A fresh store each time lets the driver keep drawing from the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(QuadVertex) * 4 * static_cast<std::size_t>(mPending)),
                 mVertices.data(), GL_STREAM_DRAW);
    for (int i = 0; i < mSegmentCount; ++i) {
        const Segment& segment = mSegments[i];
        apply(segment.key);
        Program& program = mPrograms[segment.key.state.textureOp][segment.key.alphaIsOne];
        // apply has just made this program current, which glUniformMatrix4fv needs. Each program
        // has its own copy of the matrix, uploaded only when a segment uses it.
        if (program.matrixDirty) {
            glUniformMatrix4fv(program.matrixLocation, 1, GL_FALSE, mMatrix);
            program.matrixDirty = false;
        }
        // The base vertex shifts the shared indices: a segment with first 2 and count 1 reads six
        // indices from the start of the buffer and adds 8, so it draws vertices 8 to 11.
        glDrawElementsBaseVertex(GL_TRIANGLES, segment.count * 6, GL_UNSIGNED_SHORT, nullptr, segment.first * 4);
        ++mDrawCalls;
    }
    // Software GL bins every draw until a flush and only then rasterises;
    // flushing every few thousand quads lets its threads raster one part
    // while this one queues the next. Never per small batch: each flush
    // costs a scene set-up.
    mUnflushedQuads += mPending;
    // Full batches of 1000 quads flush on the fifth, at 5000.
    if (mUnflushedQuads >= kFlushQuads) {
        glFlush();
        mUnflushedQuads = 0;
    }
    mPending = 0;
    mSegmentCount = 0;
}

void GlQuadRenderer::setMatrix(const float* matrix16)
{
    if (std::memcmp(matrix16, mMatrix, sizeof mMatrix) == 0)
        return;
    // Queued quads belong to the old matrix, so they must go out before it is overwritten.
    submit();
    std::memcpy(mMatrix, matrix16, sizeof mMatrix);
    for (auto& op : mPrograms)
        for (Program& p : op)
            p.matrixDirty = true;
}

void GlQuadRenderer::invalidateState()
{
    mAppliedValid = false;
    if (!mReady)
        return;
    glBindVertexArray(mVao);
}

void GlQuadRenderer::restoreDepthMask()
{
    // Without a valid cached key nothing needs restoring, as the next apply sets the mask anyway.
    if (mAppliedValid)
        glDepthMask(mApplied.state.zWrite ? GL_TRUE : GL_FALSE);
}

void GlQuadRenderer::setAlphaWrites(bool on)
{
    // The colour mask is not in BatchKey, so a change cannot split the batch by itself.
    submit();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, on ? GL_TRUE : GL_FALSE);
}

void GlQuadRenderer::setDepthBuffer(bool present)
{
    submit();
    mDepthPresent = present;
    // Contents are unknown, so the test starts on whenever a depth buffer is present.
    mDepthDirty = true;
    mDepthTestOn = present;
    if (present)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void GlQuadRenderer::depthCleared()
{
    submit();
    mDepthDirty = false;
    if (mDepthTestOn) {
        glDisable(GL_DEPTH_TEST);
        mDepthTestOn = false;
    }
}

void GlQuadRenderer::apply(const BatchKey& key)
{
    // GL writes no depth while the depth test is disabled, even with the mask open, so the first
    // quad that writes depth must turn the test on. From then on the buffer no longer holds just
    // the cleared value.
    if (key.state.zWrite && mDepthPresent && !mDepthTestOn) {
        glEnable(GL_DEPTH_TEST);
        mDepthTestOn = true;
        mDepthDirty = true;
    }
    const bool all = !mAppliedValid;
    if (all || key.texture != mApplied.texture) {
        glActiveTexture(GL_TEXTURE0);
        // The active unit matters to this call only; glBindSampler below names its unit itself.
        glBindTexture(GL_TEXTURE_2D, key.texture ? key.texture : mWhiteTexture);
    }
    const int filter = key.state.filter;
    // A bound sampler object overrides the texture's own filter and wrap settings, so one texture
    // can be drawn with different ones.
    if (all || filter != mApplied.state.filter || key.wrapU != mApplied.wrapU || key.wrapV != mApplied.wrapV ||
        key.mipmapped != mApplied.mipmapped)
        glBindSampler(0, mSamplers[key.mipmapped][filter][key.wrapU][key.wrapV]);
    if (all || key.state.sourceBlend != mApplied.state.sourceBlend ||
        key.state.destinationBlend != mApplied.state.destinationBlend)
        glBlendFunc(kBlendFactors[key.state.sourceBlend], kBlendFactors[key.state.destinationBlend]);
    if (all || key.state.textureOp != mApplied.state.textureOp || key.alphaIsOne != mApplied.alphaIsOne)
        glUseProgram(mPrograms[key.state.textureOp][key.alphaIsOne].program);
    if (all || key.state.zWrite != mApplied.state.zWrite)
        glDepthMask(key.state.zWrite ? GL_TRUE : GL_FALSE);
    mApplied = key;
    mAppliedValid = true;
}
