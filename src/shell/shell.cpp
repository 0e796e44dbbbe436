// The shell library's anchor: its modules are added one file each beside it.
namespace {
[[maybe_unused]] constexpr int s_nShellModules = 0;
}
