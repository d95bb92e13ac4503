// A symbol that lives in the product library itself, so the library can find
// its own file (and with it its folder) at run time.
namespace netprops {
int ModuleAnchor() {
    return 0;
}
} // namespace netprops
