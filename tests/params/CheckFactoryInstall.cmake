# Installs the build into a fresh prefix and checks the preset tree: Factory/Default.mwk as generated, and an
# empty User folder beside it; the plug-in bundle is installed as well.
file(REMOVE_RECURSE "${PREFIX}")

# An install takes a second or two; one that hangs is ended and fails the test.
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET TIMEOUT 120)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

include(GNUInstallDirs)
set(root "${PREFIX}/${CMAKE_INSTALL_DATADIR}/Marrowick/Dravik")

if(NOT EXISTS "${root}/Factory/Default.mwk")
    message(FATAL_ERROR "no ${root}/Factory/Default.mwk")
endif()

file(READ "${root}/Factory/Default.mwk" installed)
file(READ "${DEFAULT_PRESET}" generated)
if(NOT installed STREQUAL generated)
    message(FATAL_ERROR "the installed Default.mwk differs from ${DEFAULT_PRESET}")
endif()

file(GLOB factoryFiles "${root}/Factory/*")
list(LENGTH factoryFiles factoryCount)
if(NOT factoryCount EQUAL 1)
    message(FATAL_ERROR "the Factory folder holds ${factoryFiles}")
endif()

if(NOT IS_DIRECTORY "${root}/User")
    message(FATAL_ERROR "no User folder at ${root}/User")
endif()

file(GLOB userFiles "${root}/User/*")
if(userFiles)
    message(FATAL_ERROR "the User folder is not empty: ${userFiles}")
endif()

if(NOT IS_DIRECTORY "${PREFIX}/${CMAKE_INSTALL_LIBDIR}/vst3/Dravik.vst3")
    message(FATAL_ERROR "no plug-in bundle in ${PREFIX}/${CMAKE_INSTALL_LIBDIR}/vst3")
endif()

file(REMOVE_RECURSE "${PREFIX}")
