# The portable player folder, the install component "player":
#
#   cmake --install build --component player --prefix DIR
#
# puts vesk in DIR together with the shared libraries it needs that a player's
# machine may lack (in DIR/lib on Linux, found through the program's RUNPATH
# $ORIGIN/lib; beside vesk.exe on Windows) and DIR/libraries.txt, one line per
# library carried with its version and licence. The build itself installs it
# into build/player-linux (build/player for a Windows build), where
# `vesk-tool release` takes it from.

# Versions of the libraries the player may carry that are not found above.
pkg_check_modules(LIBJPEG_PC QUIET libjpeg)
pkg_check_modules(LIBPNG_PC QUIET libpng)
pkg_check_modules(ZLIB_PC QUIET zlib)
pkg_check_modules(SAMPLERATE_PC QUIET samplerate)
pkg_check_modules(LIBDECOR_PC QUIET libdecor-0)

# What a library is, by its file name in lower case: the pattern, its name and
# version, its licence. A library the player needs that is not listed here
# stops the install: nothing ships without its licence known.
set(PLAYER_LIBRARY_TABLE)
function(player_library pattern name version licence)
  if(NOT version)
    set(version "(version unknown)")
  endif()
  set(PLAYER_LIBRARY_TABLE ${PLAYER_LIBRARY_TABLE} "${pattern}" "${name} ${version}" "${licence}" PARENT_SCOPE)
endfunction()
set(imgui_version "${IMGUI_imgui_VERSION}")
if(NOT imgui_version)
  set(imgui_version "(version unknown)")
endif()

set(gcc_runtime_licence "GPL-3.0 with the GCC Runtime Library Exception")
# The GCC runtime is GCC's, whichever compiler built vesk.
set(gcc_version)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(gcc_version ${CMAKE_CXX_COMPILER_VERSION})
endif()
player_library("^(lib)?sdl2[-.]" SDL2 "${SDL2_VERSION}" Zlib)
player_library("^libmpg123[-.]" mpg123 "${MPG123_VERSION}" LGPL-2.1)
player_library("^libjpeg[-.]" libjpeg-turbo "${LIBJPEG_PC_VERSION}" "IJG + BSD-3-Clause")
player_library("^libpng" libpng "${LIBPNG_PC_VERSION}" libpng-2.0)
player_library("^libdeflate[-.]" libdeflate "${DEFLATE_VERSION}" MIT)
player_library("^(libz\\.|zlib1\\.dll)" zlib "${ZLIB_PC_VERSION}" Zlib)
player_library("^libstb[-.]" stb "${IMGUI_stb_VERSION}" MIT)
player_library("^libglu[-.]" GLU "${GLU_VERSION}" SGI-B-2.0)
player_library("^libsamplerate[-.]" libsamplerate "${SAMPLERATE_PC_VERSION}" BSD-2-Clause)
player_library("^libdecor-" libdecor "${LIBDECOR_PC_VERSION}" MIT)
player_library("^libstdc\\+\\+" libstdc++ "${gcc_version}" "${gcc_runtime_licence}")
player_library("^libgcc_s" libgcc "${gcc_version}" "${gcc_runtime_licence}")
# A sanitizer build's player carries the sanitizer runtimes.
player_library("^lib(asan|ubsan)\\." "GCC sanitizer runtime" "${gcc_version}"
  "${gcc_runtime_licence}")
# Dear ImGui is compiled into the program.
set(PLAYER_BUILT_IN "Dear ImGui ${imgui_version} (built into vesk): MIT")

if(WIN32)
  # The mingw-w64 runtime's version, for winpthreads.
  execute_process(COMMAND ${CMAKE_C_COMPILER} -dM -E -include _mingw.h -x c -
    INPUT_FILE /dev/null OUTPUT_VARIABLE mingw_macros)
  set(mingw_version "")
  foreach(part MAJOR MINOR BUGFIX)
    string(REGEX MATCH "__MINGW64_VERSION_${part} ([0-9]+)" found "${mingw_macros}")
    list(APPEND mingw_version "${CMAKE_MATCH_1}")
  endforeach()
  list(JOIN mingw_version "." mingw_version)
  player_library("^libwinpthread" winpthreads "${mingw_version}" MIT)
  # Linked into vesk.exe (-static): named all the same.
  list(APPEND PLAYER_BUILT_IN
    "libstdc++ ${gcc_version} (built into vesk.exe): ${gcc_runtime_licence}"
    "libgcc ${gcc_version} (built into vesk.exe): ${gcc_runtime_licence}"
    "winpthreads ${mingw_version} (built into vesk.exe): MIT")

  # Windows' own DLLs stay out; the rest goes beside vesk.exe.
  set(PLAYER_SYSTEM_LIBRARIES "^api-ms-win-" "^ext-ms-"
    "^(kernel32|user32|gdi32|opengl32|glu32|winmm|imm32|ole32|oleaut32|version|setupapi|shell32|advapi32|msvcrt|ucrtbase|ws2_32|dwmapi|comdlg32|comctl32|shlwapi|rpcrt4|cfgmgr32|hid|uxtheme|bcrypt|ntdll|dxgi|d3d9|d3d11|dinput8|xinput1_4|crypt32|secur32|winspool|iphlpapi|powrprof)\\.dll$")
  set(PLAYER_LIBRARY_DIR .)
  # Where the DLLs are: the compiler's runtime and the libraries' prefixes.
  set(PLAYER_SEARCH_DIRECTORIES)
  foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(found "${found}" DIRECTORY)
    list(APPEND PLAYER_SEARCH_DIRECTORIES "${found}")
  endforeach()
  foreach(prefix ${SDL2_PREFIX} ${MPG123_PREFIX} ${DEFLATE_PREFIX} ${LIBJPEG_PC_PREFIX} ${LIBPNG_PC_PREFIX}
      ${ZLIB_PC_PREFIX} ${VESK_WINDOWS_PREFIX} ${CMAKE_PREFIX_PATH} ${CMAKE_FIND_ROOT_PATH})
    list(APPEND PLAYER_SEARCH_DIRECTORIES "${prefix}/bin")
  endforeach()
  set(PLAYER_FOLDER ${CMAKE_BINARY_DIR}/player)
else()
  # What every desktop distribution provides, or what must come from the
  # system because it talks to its drivers and services.
  set(PLAYER_SYSTEM_LIBRARIES
    # The C library family and the dynamic loader.
    "^ld-linux" "^libc\\.so" "^libm\\.so" "^libmvec\\.so" "^libdl\\.so" "^libpthread\\.so" "^librt\\.so"
    # The GL driver libraries.
    "^libGL\\.so" "^libGLX" "^libEGL" "^libGLdispatch" "^libOpenGL"
    # Display, keyboard and graphics stack.
    "^libX" "^libxcb" "^libxkbcommon" "^libwayland-" "^libdrm\\." "^libgbm\\."
    # Sound servers.
    "^libasound\\." "^libpulse" "^libpipewire-"
    # System services.
    "^libdbus-1\\." "^libudev\\." "^libsystemd\\.")
  set(PLAYER_LIBRARY_DIR lib)
  set(PLAYER_SEARCH_DIRECTORIES)
  find_program(PATCHELF patchelf REQUIRED)
  # Linked with the run path already: making room for it afterwards would
  # leave build/vesk an empty run path, which searches the working directory.
  set_target_properties(vesk PROPERTIES INSTALL_RPATH "$ORIGIN/lib" BUILD_WITH_INSTALL_RPATH ON)
  target_link_options(vesk PRIVATE -Wl,--enable-new-dtags)
  set(PLAYER_FOLDER ${CMAKE_BINARY_DIR}/player-linux)
endif()

install(TARGETS vesk RUNTIME DESTINATION . COMPONENT player)
install(CODE "
  set(player_table [==[${PLAYER_LIBRARY_TABLE}]==])
  set(player_built_in [==[${PLAYER_BUILT_IN}]==])
  set(player_system_libraries [==[${PLAYER_SYSTEM_LIBRARIES}]==])
  set(player_search_directories [==[${PLAYER_SEARCH_DIRECTORIES}]==])
  set(player_library_dir [==[${PLAYER_LIBRARY_DIR}]==])
  set(player_patchelf [==[${PATCHELF}]==])
  set(player_windows [==[${WIN32}]==])
" COMPONENT player)
install(CODE [[
  if(player_windows)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  endif()
  file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "$<TARGET_FILE:vesk>"
    RESOLVED_DEPENDENCIES_VAR libraries
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    PRE_EXCLUDE_REGEXES ${player_system_libraries}
    DIRECTORIES ${player_search_directories})
  # For Windows CMake asks for lower-case names ("sdl2.dll"), which a Linux
  # file system does not match with SDL2.dll: look again ignoring case.
  if(player_windows)
    set(still_unresolved)
    foreach(name IN LISTS unresolved)
      set(found)
      foreach(directory IN LISTS player_search_directories)
        file(GLOB candidates "${directory}/*")
        foreach(candidate IN LISTS candidates)
          get_filename_component(candidate_name "${candidate}" NAME)
          string(TOLOWER "${candidate_name}" candidate_name)
          if(NOT found AND candidate_name STREQUAL name)
            set(found "${candidate}")
          endif()
        endforeach()
      endforeach()
      if(found)
        list(APPEND libraries "${found}")
      else()
        list(APPEND still_unresolved "${name}")
      endif()
    endforeach()
    set(unresolved "${still_unresolved}")
  endif()
  if(unresolved)
    message(FATAL_ERROR "player: vesk needs ${unresolved}, not found")
  endif()

  set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(lines "${player_built_in}")
  foreach(library IN LISTS libraries)
    # The file itself, under the name the program asks for (not a symlink).
    get_filename_component(name "${library}" NAME)
    file(REAL_PATH "${library}" real)
    file(INSTALL "${real}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${player_library_dir}" RENAME "${name}")
    if(NOT player_windows)
      # The libraries find each other in lib/ too.
      execute_process(COMMAND "${player_patchelf}" --set-rpath "$ORIGIN"
        "${folder}/${player_library_dir}/${name}" COMMAND_ERROR_IS_FATAL ANY)
    endif()

    string(TOLOWER "${name}" lower)
    set(table "${player_table}")
    set(line "")
    while(table AND NOT line)
      list(POP_FRONT table pattern what licence)
      if(lower MATCHES "${pattern}")
        set(line "${what} (${name}): ${licence}")
      endif()
    endwhile()
    if(NOT line)
      message(FATAL_ERROR "player: vesk needs ${library}, whose licence is not known: "
        "add it to the table in cmake/PlayerFolder.cmake, or to the system libraries there")
    endif()
    list(APPEND lines "${line}")
  endforeach()
  list(SORT lines CASE INSENSITIVE)
  list(JOIN lines "\n" text)
  file(WRITE "${folder}/libraries.txt" "${text}\n")
  message(STATUS "Written: ${folder}/libraries.txt")
]] COMPONENT player)

# The normal build keeps a fresh player folder in the build tree.
add_custom_target(player ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PLAYER_FOLDER}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --component player --prefix ${PLAYER_FOLDER}
  COMMENT "Installing the player into ${PLAYER_FOLDER}"
  VERBATIM)
add_dependencies(player vesk)
