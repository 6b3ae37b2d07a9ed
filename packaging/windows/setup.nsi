; The Windows installer of Velmora and Quorlin: both windows and quorlin-merge.exe, with Start-menu
; shortcuts and an entry among the installed programs, installed for the current user without
; administrator rights. The build runs makensis with these defines:
;   VERSION       the release, 1.2.3
;   STAGE         the folder that holds the stripped Velmora.exe, Quorlin.exe and quorlin-merge.exe
;   ICON          the installer's icon
;   OUTFILE       the installer to write
; Run silently: Setup.exe /S [/D=FOLDER] installs, "Uninstall.exe" /S removes.

; A 64-bit installer for the 64-bit programs; Windows of 32 bits refuses to start it.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinVer.nsh

!define PRODUCT "Velmora and Quorlin"
!define PUBLISHER "Plumvantor"
; The uninstall entry's key; per user, so that no administrator rights are needed.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora-Quorlin"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the last installation went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} for Lumenframe Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 Lumenframe Tools Team"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A program that runs holds its file: replacing or removing it would fail half-way.
!macro RefuseWhileTheProgramsRun
  FindWindow $0 "" "Velmora for Lumenframe"
  FindWindow $1 "" "Quorlin for Lumenframe"
  ${If} $0 <> 0
  ${OrIf} $1 <> 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "Close Velmora and Quorlin, then try again." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
!macroend

Function .onInit
  ; The programs are built for Windows 10 and 11.
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs Windows 10 or 11." /SD IDOK
    Abort
  ${EndIf}
  !insertmacro RefuseWhileTheProgramsRun
FunctionEnd

; A program that runs without a window (quorlin-merge.exe in a build script), or another program
; that holds a file open, keeps that file from being removed: nothing is removed then, and the
; entry stays, so that the uninstallation can be run again.
!macro RefuseWhileAFileIsHeld FILE
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $0 "${FILE}" a
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONEXCLAMATION \
        "${FILE} is in use. Close the program that uses it, then uninstall again." /SD IDOK
      SetErrorLevel 2
      Abort
    ${EndIf}
    FileClose $0
  ${EndIf}
!macroend

Function un.onInit
  !insertmacro RefuseWhileTheProgramsRun
  !insertmacro RefuseWhileAFileIsHeld "$INSTDIR\Velmora.exe"
  !insertmacro RefuseWhileAFileIsHeld "$INSTDIR\Quorlin.exe"
  !insertmacro RefuseWhileAFileIsHeld "$INSTDIR\quorlin-merge.exe"
FunctionEnd

Section "Programs"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}/Velmora.exe"
  File "${STAGE}/Quorlin.exe"
  File "${STAGE}/quorlin-merge.exe"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Velmora.lnk" "$INSTDIR\Velmora.exe" "" "$INSTDIR\Velmora.exe" 0 \
    SW_SHOWNORMAL "" "Edit Lumenframe's colour table"
  CreateShortcut "$SMPROGRAMS\Quorlin.lnk" "$INSTDIR\Quorlin.exe" "" "$INSTDIR\Quorlin.exe" 0 \
    SW_SHOWNORMAL "" "Merge CSS files into one"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} for Lumenframe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velmora.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there goes: the folder itself only when nothing else is left in it,
; and never the user's colour table (Documents\Lumenframe) or Quorlin's saved lists (registry).
; The entry goes last, and only when every program is gone; a file that became held after the
; check above keeps it, so that the uninstallation can be run again.
Section "Uninstall"
  SetShellVarContext current
  ClearErrors
  Delete "$INSTDIR\Velmora.exe"
  Delete "$INSTDIR\Quorlin.exe"
  Delete "$INSTDIR\quorlin-merge.exe"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "A program file is in use and was not removed. Close it, then uninstall again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Delete "$SMPROGRAMS\Velmora.lnk"
  Delete "$SMPROGRAMS\Quorlin.lnk"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
