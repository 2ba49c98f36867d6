# The browser player (emscripten): the engine with the gles2 back end on
# WebGL 2, the platform's web forms and the page's start-up, into
# build-web/player: vesk.js, vesk.wasm and the page (index.html,
# vesk-page.js). No gl1 back end (desktop GL), no dialogs, console or
# capture, no vesk-tool, tests or benchmarks: those stay on the desktop.
# scripts/build-web.sh builds it; `vesk-tool web` puts it and a show into a
# folder for a web server.
set(VESK_WEB_PREFIX "$ENV{VESK_WEB_PREFIX}" CACHE PATH "Libraries built with emscripten")

add_compile_definitions(VESK_VERSION="${PROJECT_VERSION}" VESK_GLES2_ONLY)

file(GLOB WEB_ENGINE_SOURCES CONFIGURE_DEPENDS
  engine/*.cpp scene3d/*.cpp render/*.cpp render/gles2/*.cpp fx2d/*.cpp textures/*.cpp)
file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*_web.cpp)
# The one clock over the page's time (VKL_RealClock_web.cpp), and the POSIX
# forms that the browser's virtual file system serves as they are.
list(APPEND WEB_PLATFORM_SOURCES platform/VKL_Clock.cpp platform/VKL_FileCase.cpp platform/VKL_FileOffset_posix.cpp platform/VKL_Paths.cpp
  platform/VKL_FileStamp_posix.cpp platform/VKL_FileWrite_posix.cpp platform/VKL_RegularFile_posix.cpp)
set(WEB_APP_SOURCES app/main_web.cpp app/VKL_MainLoop.cpp app/VKL_LoadingScreen.cpp app/VKL_ShowBuild.cpp
  app/VKL_DisplayWindow.cpp capture/VKL_CaptureSteps.cpp capture/VKL_CaptureWav.cpp app/VKL_CommandLine.cpp
  capture/VKL_CaptureSettings.cpp app/VKL_SetupOptions.cpp)

add_executable(vesk ${WEB_APP_SOURCES} ${WEB_ENGINE_SOURCES} ${WEB_PLATFORM_SOURCES})
target_include_directories(vesk PRIVATE ${CMAKE_SOURCE_DIR} ${VESK_WEB_PREFIX}/include)
target_link_libraries(vesk PRIVATE ${VESK_WEB_PREFIX}/lib/libjpeg.a)
set(WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/platform/web)
target_link_options(vesk PRIVATE
  # The engine keeps its content in fixed arrays: about 75 MB of static data.
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sTOTAL_STACK=8388608 -sINITIAL_MEMORY=134217728 -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=[_main,_vesk_start,_vesk_test_frame,_malloc,_free]"
  "SHELL:--pre-js ${WEB_PAGE_DIR}/vesk-files.js" "SHELL:--pre-js ${WEB_PAGE_DIR}/vesk-audio.js"
  "SHELL:--pre-js ${WEB_PAGE_DIR}/vesk-test.js")
set_property(TARGET vesk APPEND PROPERTY LINK_DEPENDS
  ${WEB_PAGE_DIR}/vesk-files.js ${WEB_PAGE_DIR}/vesk-audio.js ${WEB_PAGE_DIR}/vesk-test.js)
set_target_properties(vesk PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/player)
# The page beside the player.
foreach(page index.html vesk-page.js)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/player/${page}
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE_DIR}/${page} ${CMAKE_BINARY_DIR}/player/${page}
    DEPENDS ${WEB_PAGE_DIR}/${page})
  list(APPEND WEB_PAGE_FILES ${CMAKE_BINARY_DIR}/player/${page})
endforeach()
add_custom_target(web_page ALL DEPENDS ${WEB_PAGE_FILES})
# What the player carries inside, as the desktop players' libraries.txt says it.
file(STRINGS ${VESK_WEB_PREFIX}/include/jconfig.h JPEG_VERSION_LINE REGEX "define LIBJPEG_TURBO_VERSION ")
string(REGEX REPLACE ".*VERSION +([0-9.]+).*" "\\1" WEB_JPEG_VERSION "${JPEG_VERSION_LINE}")
file(WRITE ${CMAKE_BINARY_DIR}/player/libraries.txt "libjpeg-turbo ${WEB_JPEG_VERSION} (vesk.wasm): IJG + BSD-3-Clause\n")
