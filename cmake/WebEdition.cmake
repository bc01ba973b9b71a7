# The browser edition (configured with emcmake): the editor compiled to
# WebAssembly with the web platform, and the page, in one folder of static
# files (site/ in the build folder): index.html, its script (page.js, the
# editor's module inside), its style, and tarvik.wasm.
tarvik_platform(web
  platform/web/keys.cpp
  platform/web/kept_work.cpp
  platform/web/page_calls.cpp
  platform/web/presentation.cpp
  platform/web/recovered_icon.cpp
  platform/web/recovered_screen.cpp
  platform/web/shown_text.cpp
  platform/web/stage.cpp
  platform/web/web_host.cpp)
# A run ends by an exception, which must be caught (emscripten does not catch
# by default). The recorder (defined with the other platforms) records each
# run for its download.
# The page is built small rather than fast (-Oz), but for the code that
# draws: the picture's pixels, and each frame at the stage's scale. emcc's -Oz
# also stops the compiler inlining anything (the library's one-line functions
# stay calls, and in the files compiled -O3 too): -finline-functions gives
# the compiler its own choice back, which makes the module smaller. Copies
# and fills are the engine's own (bulk memory) rather than loops of the
# module's: the first frame runs in the engine's first, plain compilation.
foreach(library tarvik_core tarvik_posix tarvik_web tarvik_record)
  target_compile_options(${library} PRIVATE -fexceptions -Oz -finline-functions -mbulk-memory)
endforeach()
set_source_files_properties(
  src/screen/drawing/drawing.cpp src/screen/drawing/flood_fill.cpp src/screen/drawing/block.cpp
  src/scaling/scaler.cpp src/scaling/changed_region.cpp platform/web/presentation.cpp
  PROPERTIES COMPILE_OPTIONS -O3)

set(web_library ${CMAKE_SOURCE_DIR}/platform/web/library.js)
# The imports that suspend the editor: its two waits, and fsync, which waits
# for the drive's store.
set(suspending_imports tarvik_page_wait_for_event tarvik_page_wait_for_restart __wasi_fd_sync)
# What the page calls while the editor is suspended may never suspend itself,
# nor may the recorder's notes of files (and a file carried into the script),
# nor what reads and writes the kept work, nor the run-time's writing to the
# console: the host's ConsoleWrite never blocks, but a call through it has the
# type of a call through ReadMouse (whose reading comes back through a
# pointer), so that every function that can report an error would otherwise
# be counted as one that waits.
set(never_suspending tarvik_key_down tarvik_modifier_names tarvik_fit_stage tarvik_move_view tarvik_view_zoom tarvik_image_rgba tarvik_drive_name tarvik_record_file
    tarvik_open_launched tarvik_record_deleted_file tarvik_image_name tarvik_work_unkept tarvik_keep_work
    tarvik_icon_recoverable tarvik_recover_in_next_run tarvik_write_icon_pair
    "host::web::ShownImage*"
    "host::replay::(anonymous namespace)::CarryFile*" "host::replay::(anonymous namespace)::RecordStartFile*"
    "host::replay::(anonymous namespace)::FinishPrompt*" "runtime::WriteToConsole*")
# Every function the code calls through a pointer: the entries of a host
# table, the history's listener, a number reader's callbacks, and a web run's
# beginning and end. A new kind of function pointer adds its targets here
# (tests/tools/pointed_functions_test.sh fails until it does). The page's
# ConsoleIsScreen answers as its MouseInstalled does and is linked as that one
# function, which the wrappers' tables share.
set(called_through_pointers "*::MouseInstalled()" "*::ReadMouse()" "*::ShowPointer(bool)" "*::WaitKey()"
    "*::KeyWaiting()" "*::DiscardTypeAhead()" "*::ConsoleWrite(unsigned char)" "*::Bell()"
    "*::RunEnding(int)" "*::RecordHistoryAction(*" "*::ReadCharacter(void*)" "*::UnreadCharacter(void*)"
    "*::SkipRun(void*, unsigned char)" "(anonymous namespace)::BeginRun(*" "(anonymous namespace)::EndRun()")

# The editor is linked twice: once with its functions' names, to find which
# functions can be on the stack while it waits (only those are instrumented
# for suspension, which keeps the download small), then for the page.
function(add_web_editor target)
  add_executable(${target} programs/tarvik_web.cpp)
  target_link_libraries(${target} PRIVATE tarvik_core tarvik_web tarvik_record tarvik_posix)
  # ASYNCIFY suspends the editor at each wait for input; the exceptions that
  # end a run are thrown across such suspensions.
  target_link_options(${target} PRIVATE
    -fexceptions
    -mbulk-memory
    -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=32768  # the frames below a wait, with room to spare
    "-sASYNCIFY_IMPORTS=['tarvik_page_wait_for_event','tarvik_page_wait_for_restart']"
    # An ES module whose default export makes the editor's module: the
    # page's own modules import it, and the window holds none of it.
    -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createTarvik
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    # The recording grows as long as a run goes on (a pointer moved over the
    # screen adds a line for each reading).
    -sALLOW_MEMORY_GROWTH=1
    -sMALLOC=emmalloc  # the editor allocates little, and seldom
    # Only what the page gives the module is looked for in it (the page
    # compiles the code itself, instantiateWasm), and text is always decoded
    # by the browser: a smaller script.
    "-sINCOMING_MODULE_JS_API=['arguments','page','instantiateWasm','preRun','onRuntimeInitialized','print','printErr']"
    -sTEXTDECODER=2
    -sWASM_BIGINT  # 64-bit values cross to the page as they are, without glue
    -lidbfs.js
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','stringToUTF8','lengthBytesUTF8','UTF8ToString']"
    --js-library ${web_library})
  set_target_properties(${target} PROPERTIES SUFFIX .js LINK_DEPENDS ${web_library})
endfunction()

add_web_editor(tarvik-call-graph)
target_link_options(tarvik-call-graph PRIVATE --profiling-funcs "-sASYNCIFY_ONLY=['main']")
set(call_graph ${CMAKE_BINARY_DIR}/tarvik-call-graph.wat)
set(suspending_list ${CMAKE_BINARY_DIR}/suspending-functions.txt)
set(list_tool ${CMAKE_SOURCE_DIR}/tools/suspending_functions.py)
find_program(WASM_DIS wasm-dis REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${suspending_list}
  COMMAND ${WASM_DIS} ${CMAKE_BINARY_DIR}/tarvik-call-graph.wasm -o ${call_graph}
  COMMAND ${Python3_EXECUTABLE} ${list_tool} ${call_graph} ${suspending_list}
          --suspends ${suspending_imports} --never ${never_suspending} --pointed ${called_through_pointers}
  DEPENDS tarvik-call-graph ${list_tool}
  COMMENT "Finding the functions that can be on the stack while the editor waits"
  VERBATIM)
add_custom_target(tarvik-suspending-functions DEPENDS ${suspending_list})

add_web_editor(tarvik)
# The link's own optimisation for size: the code that draws is already
# compiled for speed, and the download keeps within its ceiling.
target_link_options(tarvik PRIVATE -sASYNCIFY_ONLY=@${suspending_list} -Oz)
add_dependencies(tarvik tarvik-suspending-functions)
set_property(TARGET tarvik APPEND PROPERTY LINK_DEPENDS ${suspending_list})
# For the browser's profiler (bench/web_profile.js): the functions keep their
# names in the module.
option(TARVIK_WEB_PROFILING "Keep function names in tarvik.wasm for profiling" OFF)
if(TARVIK_WEB_PROFILING)
  target_link_options(tarvik PRIVATE --profiling-funcs)
endif()
set(TARVIK_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# The module as linked (tarvik.js, which the page's scripts take in, and
# tarvik.wasm, which the site serves as it is).
set(module_dir ${CMAKE_BINARY_DIR}/module)
set_target_properties(tarvik PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${module_dir})
add_custom_command(OUTPUT ${TARVIK_SITE_DIR}/tarvik.wasm
  COMMAND ${CMAKE_COMMAND} -E copy ${module_dir}/tarvik.wasm ${TARVIK_SITE_DIR}/tarvik.wasm
  DEPENDS tarvik VERBATIM)

# The page's ES modules, one job each; page.js the one index.html runs, and
# start.js, which it imports first (what the page asks for at once).
set(page_modules page.js start.js app.js bell.js drive.js drive_rules.js editor_calls.js fingers.js input.js
    layout.js run.js screen.js share.js sharing.js view.js zip.js)
list(TRANSFORM page_modules PREPEND ${CMAKE_SOURCE_DIR}/platform/web/page/ OUTPUT_VARIABLE page_sources)
# The page is served as one script, page.js with every other module and the
# editor's module in it (Debian's rollup), so that it comes whole in one
# request and is compiled as one. It is shortened (Debian's terser), and
# asks the browser to compile all its functions as it comes in, since nearly
# every one runs before the first frame.
find_program(ROLLUP rollup REQUIRED)
set(shorten_script ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs node ${CMAKE_SOURCE_DIR}/platform/web/shorten_script.js)
set(bundle_dir ${CMAKE_BINARY_DIR}/page-modules)
add_custom_command(OUTPUT ${TARVIK_SITE_DIR}/page.js
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundle_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${page_sources} ${module_dir}/tarvik.js ${bundle_dir}
  COMMAND ${ROLLUP} --silent --format es --input ${bundle_dir}/page.js --file ${TARVIK_SITE_DIR}/page.js
  COMMAND ${shorten_script} ${TARVIK_SITE_DIR}/page.js --compiled-on-load
  DEPENDS tarvik ${page_sources} ${CMAKE_SOURCE_DIR}/platform/web/shorten_script.js
  COMMENT "Bundling the page's modules"
  VERBATIM)
set(page_files page.js style.css manifest.webmanifest)
configure_file(platform/web/page/manifest.webmanifest ${TARVIK_SITE_DIR}/manifest.webmanifest COPYONLY)
# The style and the page itself, their comments and blanks taken out.
set(shorten_style ${CMAKE_COMMAND} -E env node ${CMAKE_SOURCE_DIR}/platform/web/shorten_style.js)
add_custom_command(OUTPUT ${TARVIK_SITE_DIR}/style.css
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/page/style.css ${TARVIK_SITE_DIR}/style.css
  COMMAND ${shorten_style} ${TARVIK_SITE_DIR}/style.css
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/page/style.css ${CMAKE_SOURCE_DIR}/platform/web/shorten_style.js
  VERBATIM)
# The page names its version as the programs do.
configure_file(platform/web/page/index.html ${CMAKE_BINARY_DIR}/index.html @ONLY)
add_custom_command(OUTPUT ${TARVIK_SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/index.html ${TARVIK_SITE_DIR}/index.html
  COMMAND ${shorten_style} ${TARVIK_SITE_DIR}/index.html
  DEPENDS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_SOURCE_DIR}/platform/web/shorten_style.js
  VERBATIM)

# The app's icons: the editor's own icon file drawn by the converter of a
# native build (the browser edition cannot run its own), at the sizes an
# installed app needs (20 pixels times the scale).
set(TARVIK_CONVERT ${CMAKE_SOURCE_DIR}/build/release/tarvik-convert CACHE FILEPATH
    "A native tarvik-convert, which draws the page's icons")
if(NOT EXISTS ${TARVIK_CONVERT})
  message(FATAL_ERROR "The page's icons need a native tarvik-convert: build it first, or set TARVIK_CONVERT")
endif()
set(icon_files)
foreach(scale 10 25)
  math(EXPR side "20 * ${scale}")
  set(icon ${TARVIK_SITE_DIR}/icon-${side}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${TARVIK_CONVERT} to-png ${CMAKE_SOURCE_DIR}/data/TARVIK.TVK --scale ${scale} ${icon}
    DEPENDS ${TARVIK_CONVERT} ${CMAKE_SOURCE_DIR}/data/TARVIK.TVK
    COMMENT "Drawing the page's ${side} icon")
  list(APPEND icon_files icon-${side}.png)
endforeach()

# The service worker, written once every other file is there: its version
# is their hash.
set(site_files index.html ${page_files} ${icon_files} tarvik.wasm)
set(site_paths)
foreach(file ${site_files})
  list(APPEND site_paths ${TARVIK_SITE_DIR}/${file})
endforeach()
string(REPLACE ";" "," site_list "${site_files}")
add_custom_command(OUTPUT ${TARVIK_SITE_DIR}/offline.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${TARVIK_SITE_DIR} -DSOURCE=${CMAKE_SOURCE_DIR}/platform/web/offline.js
          "-DFILES=${site_list}" -P ${CMAKE_SOURCE_DIR}/platform/web/site_version.cmake
  DEPENDS ${site_paths} ${CMAKE_SOURCE_DIR}/platform/web/offline.js ${CMAKE_SOURCE_DIR}/platform/web/site_version.cmake
  COMMENT "Writing the page's service worker")
add_custom_target(tarvik-site ALL DEPENDS ${TARVIK_SITE_DIR}/offline.js)


# The least page the first frame is measured against (bench/first_frame.js):
# one canvas drawn once by a program of its own, in a folder of its own.
set(least_page_dir ${CMAKE_BINARY_DIR}/least-page)
add_executable(tarvik-least-page bench/least_page.cpp)
set_target_properties(tarvik-least-page PROPERTIES OUTPUT_NAME least_page SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${least_page_dir})
configure_file(bench/least_page.html ${least_page_dir}/index.html COPYONLY)
