#include "GlCallCounter.hpp"

#include <SFML/OpenGL.hpp>

#include <dlfcn.h>

// The executable exports these definitions (it is linked with ENABLE_EXPORTS), so the dynamic
// linker binds SFML's references to them ahead of the driver's. Each one counts the call and
// forwards it to the next definition in lookup order, the driver's own.

namespace
{
bench::GlCallCounts counts;

template <class Function> Function driverEntry(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C"
{
    void glDrawArrays(GLenum mode, GLint first, GLsizei count)
    {
        using Function = void (*)(GLenum, GLint, GLsizei);
        static const Function next = driverEntry<Function>("glDrawArrays");
        ++counts.drawArrays;
        next(mode, first, count);
    }

    void glBindTexture(GLenum target, GLuint texture)
    {
        using Function = void (*)(GLenum, GLuint);
        static const Function next = driverEntry<Function>("glBindTexture");
        ++counts.bindTexture;
        next(target, texture);
    }

    void glLoadMatrixf(const GLfloat* matrix)
    {
        using Function = void (*)(const GLfloat*);
        static const Function next = driverEntry<Function>("glLoadMatrixf");
        ++counts.loadMatrix;
        next(matrix);
    }
}

namespace bench
{
GlCallCounts glCallCounts()
{
    return counts;
}

void resetGlCallCounts()
{
    counts = GlCallCounts();
}
} // namespace bench
