; The Windows installer Tavrel-VERSION-setup.exe, made by script/package-windows with
; Debian's NSIS (makensis). A per-user install without administrator rights: into
; %LOCALAPPDATA%\Programs\Tavrel (or the folder given with /D=), a Start-menu folder of
; the user's with the program and its uninstaller, and the user's entry in "Apps and
; features". Silent with /S, as script/test-windows runs it under Wine.
;
; Defined by script/package-windows (makensis /D...):
;   VERSION    1.0.0.0
;   STAGE      the folder of the files to install (the release archive's folder)
;   ICON       ui/resources/tavrel.ico
;   OUTFILE    the installer's path
;   FILES      an include with one File line per file of STAGE
;   REMOVE     an include with one Delete line per installed file
;   WINDOW     the window program's file name in STAGE, when there is one: the
;              Start-menu entry opens it; without it the entry opens a console with
;              the runner's --help

; A 64-bit installer for the 64-bit programs (and for Wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrel"

Name "Tavrel ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Tavrel"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Tavrel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Tavrel ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "See LICENSE"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Tavrel"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  File "/oname=tavrel.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Tavrel"
!ifdef WINDOW
  CreateShortcut "$SMPROGRAMS\Tavrel\Tavrel.lnk" "$INSTDIR\${WINDOW}" "" "$INSTDIR\tavrel.ico" 0
!else
  CreateShortcut "$SMPROGRAMS\Tavrel\Tavrel.lnk" "$SYSDIR\cmd.exe" `/k ""$INSTDIR\tavrel.exe" --help"` \
    "$INSTDIR\tavrel.ico" 0
!endif
  CreateShortcut "$SMPROGRAMS\Tavrel\Uninstall Tavrel.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${KEY}" "DisplayName" "Tavrel"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\tavrel.ico"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
SectionEnd

; Only the files this installer put there: the folder may have been one the user chose.
Section "Uninstall"
  SetShellVarContext current
  !include "${REMOVE}"
  Delete "$INSTDIR\tavrel.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Tavrel\Tavrel.lnk"
  Delete "$SMPROGRAMS\Tavrel\Uninstall Tavrel.lnk"
  RMDir "$SMPROGRAMS\Tavrel"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
