// Every test draws on Mesa's software rasteriser (llvmpipe), whatever GPU the
// machine has: the pictures the tests hold were made there, and a GPU draws
// others. It is asked for before main, so a test run by hand gets it too, and
// so do the game processes the end-to-end tests start. The Direct3D layer of a
// test takes it for what it is even where Mesa reports another name, as a
// user's drirc file can make it do; a name given in the environment is cleared.
#include <Testing/D3D11Hooks.h>

#include <cstdlib>

#include <unistd.h>

namespace {

struct SoftwareRasteriser {
    SoftwareRasteriser()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        // glvnd would choose another vendor's GLX or EGL first where one is
        // installed, and that vendor knows nothing of the variables above.
        setenv("__GLX_VENDOR_LIBRARY_NAME", "mesa", 1);
        const char* mesaEgl = "/usr/share/glvnd/egl_vendor.d/50_mesa.json";
        if (access(mesaEgl, R_OK) == 0)
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", mesaEgl, 1);
        // A name given here would make the games the tests start take llvmpipe
        // for a hardware driver, and filter anisotropically at seconds a frame.
        unsetenv("force_gl_renderer");
        lxtest::D3D11TakeRendererAs(lxtest::D3D11Renderer::Software);
    }
};

const SoftwareRasteriser g_softwareRasteriser;

} // namespace
