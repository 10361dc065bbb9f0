# Man pages and the package's own documents, compressed the way Debian wants
# them (gzip -9n: best compression, no name or time stamp).
set(docs_in ${CMAKE_CURRENT_BINARY_DIR}/docs)
configure_file(man/trellith.1.in ${docs_in}/trellith.1 @ONLY)
configure_file(man/trellith-route.8.in ${docs_in}/trellith-route.8 @ONLY)
# Trellith is packaged by its own makers, a native package: the Debian
# changelog is changelog.gz, not changelog.Debian.gz.
configure_file(changelog.in ${docs_in}/changelog @ONLY)
configure_file(copyright.in ${docs_in}/copyright @ONLY)

set(compressed)
foreach(name trellith.1 trellith-route.8 changelog)
  add_custom_command(OUTPUT ${docs_in}/${name}.gz
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${docs_in}/${name} ${docs_in}/${name}.gz
    DEPENDS ${docs_in}/${name} VERBATIM)
  list(APPEND compressed ${docs_in}/${name}.gz)
endforeach()
add_custom_target(trellith_docs ALL DEPENDS ${compressed})
# Installing after building only the program still finds its pages.
add_dependencies(trellith trellith_docs)

install(FILES ${docs_in}/trellith.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${docs_in}/trellith-route.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
install(FILES ${docs_in}/copyright ${docs_in}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/trellith)
