// The precompiled GoogleTest of the test programs (cmake/jw.cmake) is
// built with this empty file.
