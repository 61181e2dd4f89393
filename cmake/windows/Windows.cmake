# The Windows build (cross-built with MinGW-w64: ./scripts/package --windows,
# ./scripts/test --windows).

# Explorer's icon, made from the same pictures as the desktop's.
find_program(KAL_ICOTOOL icotool REQUIRED)
set(KAL_WINDOWS_ICON ${CMAKE_BINARY_DIR}/kalmira.ico)
set(kal_icon_sources)
foreach(size 16 32 48 64 128)
  list(APPEND kal_icon_sources ${CMAKE_SOURCE_DIR}/dist/icons/kalmira-${size}.png)
endforeach()
# The largest is kept as PNG inside the icon, as Windows reads it.
set(kal_icon_large ${CMAKE_SOURCE_DIR}/dist/icons/kalmira-256.png)
add_custom_command(OUTPUT ${KAL_WINDOWS_ICON}
  COMMAND ${KAL_ICOTOOL} -c -o ${KAL_WINDOWS_ICON} ${kal_icon_sources} -r ${kal_icon_large}
  DEPENDS ${kal_icon_sources} ${kal_icon_large}
  VERBATIM)
add_custom_target(kal_windows_icon DEPENDS ${KAL_WINDOWS_ICON})

# kal_windows_resources(<target> <description>): the icon and a version
# resource for an executable.
function(kal_windows_resources target description)
  set(KAL_RC_NAME ${target})
  set(KAL_RC_DESCRIPTION ${description})
  set(KAL_RC_ICON ${KAL_WINDOWS_ICON})
  set(rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${KAL_WINDOWS_ICON})
  add_dependencies(${target} kal_windows_icon)
endfunction()

# Boost.Math (the exact distributions) is headers only: the build machine's
# headers serve, without the rest of its /usr/include.
set(kal_boost_dir ${CMAKE_BINARY_DIR}/windows/boost-include)
file(MAKE_DIRECTORY ${kal_boost_dir})
file(CREATE_LINK /usr/include/boost ${kal_boost_dir}/boost SYMBOLIC)
include_directories(SYSTEM ${kal_boost_dir})
