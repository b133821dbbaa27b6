# Run by cpack once it has built the packages (CPACK_POST_BUILD_SCRIPTS).
# Puts right what CMake 3.25's DEB generator gets wrong in the -dbgsym
# package, so that it is built as debhelper builds one: md5sums naming each
# file by its path in the package (CPack writes its staging folder's absolute
# paths), debug files that are not executable, its source named (the main
# package), and /usr/share/doc/NAME-dbgsym a link to the main package's
# folder, with its copyright and changelog.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  set(root "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-repack")
  file(REMOVE_RECURSE "${root}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${root}" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/usr/*")
  set(md5sums "")
  foreach(path IN LISTS files)
    file(CHMOD "${root}/${path}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 "${root}/${path}" sum)
    string(APPEND md5sums "${sum}  ${path}\n")
  endforeach()
  file(WRITE "${root}/DEBIAN/md5sums" "${md5sums}")
  file(READ "${root}/DEBIAN/control" control)
  string(REGEX REPLACE "(^|\n)(Package: [^\n]*\n)" "\\1\\2Source: ${CPACK_PACKAGE_NAME}\n" control "${control}")
  file(WRITE "${root}/DEBIAN/control" "${control}")
  file(MAKE_DIRECTORY "${root}/usr/share/doc")
  file(CREATE_LINK "${CPACK_PACKAGE_NAME}" "${root}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym" SYMBOLIC)
  execute_process(COMMAND dpkg-deb --root-owner-group --build "${root}" "${package}" OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${root}")
endforeach()
