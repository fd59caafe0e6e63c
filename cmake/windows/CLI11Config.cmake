# The Windows build defines CLI11::CLI11 itself (cmake/windows.cmake); this
# file only lets find_package(CLI11) succeed there.
