# Debian's JUCE leaves zlib, libpng and libjpeg out of its modules and uses the system's. On Linux its own targets
# link them; for any other platform (the MinGW cross-build) a program that uses the modules must link them itself,
# and JUCE's FLAC and Ogg Vorbis readers, which it builds against system libraries too, are switched off there.
# A JUCE with the libraries' code in its modules needs none of this.
#
# dravik_juce_system_libraries: for every target that compiles JUCE's modules.
# dravik_juce_audio_format_libraries: for executables that read audio files through the plug-in's shared code,
# whose audio-format object then brings in the FLAC and Ogg Vorbis classes.
add_library(dravik_juce_system_libraries INTERFACE)
add_library(dravik_juce_audio_format_libraries INTERFACE)

file(STRINGS "${JUCE_MODULES_DIR}/juce_core/juce_core.h" dravik_juce_without_zlib
     REGEX "^#define JUCE_INCLUDE_ZLIB_CODE 0")

if(dravik_juce_without_zlib AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_libraries(dravik_juce_audio_format_libraries INTERFACE FLAC vorbisenc vorbisfile vorbis ogg)
elseif(dravik_juce_without_zlib)
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    target_link_libraries(dravik_juce_system_libraries INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
    # juce_core links a bare "z"
    get_filename_component(dravik_zlib_folder "${ZLIB_LIBRARY}" DIRECTORY)
    target_link_directories(dravik_juce_system_libraries INTERFACE "${dravik_zlib_folder}")
    target_compile_definitions(dravik_juce_system_libraries INTERFACE JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
endif()
