; Kalmira's Windows installer. Built by dist/windows/make-installer, which
; defines KAL_VERSION, KAL_VERSION_QUAD, KAL_SIZE_KB and KAL_BUILD (the folder
; with the icon, the licence and the generated file lists).
;
; Per user by default (no administrator rights, %LOCALAPPDATA%\Programs),
; or for all users (Program Files, needs an administrator). Silent installs:
;   Kalmira-VERSION-setup.exe /S [/CurrentUser | /AllUsers] [/D=FOLDER]

Unicode true
; The program is 64-bit only, and a 64-bit installer sees the same registry
; and Program Files as the program.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef KAL_VERSION | KAL_VERSION_QUAD | KAL_BUILD | KAL_SIZE_KB
  !error "Build with dist/windows/make-installer"
!endif

!define PRODUCT "Кальмира"
!define PUBLISHER "Kalmira developers"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kalmira"
!define PROGID "Kalmira.Work"
!define WORK_EXT ".раб"
!define START_LINK "$SMPROGRAMS\Кальмира.lnk"
!define CONSOLE_LINK "$SMPROGRAMS\Командная строка Кальмиры.lnk"
!define DESKTOP_LINK "$DESKTOP\Кальмира.lnk"
!define OPEN_COMMAND '"$INSTDIR\kalmira.exe" "%1"'

Name "${PRODUCT}"
; Russian declines the name; NSIS's own captions would not.
Caption "Установка Кальмиры"
UninstallCaption "Удаление Кальмиры"
BrandingText "Кальмира ${KAL_VERSION}"
OutFile "${KAL_BUILD}/setup.exe"
; "setup" in the name is what users look for; the manifest's execution
; level already keeps Windows from guessing at it.
!pragma warning disable 9000

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Kalmira"
; A reinstall goes where the last one went, in the same mode.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "Для этого нужны права администратора."
!define MULTIUSER_INIT_TEXT_POWERREQUIRED "Для этого нужны права администратора."
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Установить Кальмиру для всех пользователей может только администратор. Установите её для себя: без параметра /AllUsers."
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "Кальмиру можно установить только для вас — права администратора не нужны — или для всех пользователей этого компьютера."
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "Для всех пользователей (в папку Program Files)"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "Только для меня"
!define MULTIUSER_INSTALLMODEPAGE_SHOWUSERNAME
!define MULTIUSER_PAGE_CUSTOMFUNCTION_SHOW InstallModeShow

!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${KAL_BUILD}/kalmira.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${KAL_BUILD}/welcome.bmp"
!define MUI_UNICON "${KAL_BUILD}/kalmira.ico"
!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "Прервать установку Кальмиры?"
!define MUI_UNABORTWARNING
!define MUI_UNABORTWARNING_TEXT "Прервать удаление Кальмиры?"
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TITLE "Установка Кальмиры ${KAL_VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Кальмира — учебная программа: лабораторная работа по полному факторному эксперименту в десять шагов.$\r$\n$\r$\nМастер установит её на этот компьютер.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME

; The GPL grants rights and asks no acceptance: the page only shows it.
!define MUI_PAGE_HEADER_TEXT "Лицензия"
!define MUI_PAGE_HEADER_SUBTEXT "Кальмира — свободная программа."
!define MUI_LICENSEPAGE_TEXT_TOP "Кальмира распространяется на условиях GNU GPL версии 3 или более поздней. Текст лицензии (на английском языке):"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Принимать лицензию не нужно: пользоваться программой можно без условий, а лицензия говорит, на каких условиях её можно изменять и распространять. $_CLICK"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${KAL_BUILD}/LICENSE.txt"

!insertmacro MULTIUSER_PAGE_INSTALLMODE

!define MUI_PAGE_HEADER_TEXT "Ярлыки"
!define MUI_PAGE_HEADER_SUBTEXT "Выберите, какие ярлыки создать."
!define MUI_COMPONENTSPAGE_TEXT_TOP "Кальмира появится в меню «Пуск» в любом случае."
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "Создать ярлыки:"
!insertmacro MUI_PAGE_COMPONENTS

!define MUI_PAGE_HEADER_SUBTEXT "Выберите папку для установки Кальмиры."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Кальмира будет установлена в указанную папку. Сохранённые работы хранятся отдельно — в папке «Документы\Кальмира». $_CLICK"
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_SUBTEXT "Подождите, идёт копирование файлов Кальмиры…"
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "Кальмира установлена"
!define MUI_FINISHPAGE_TEXT "Кальмиру можно запустить из меню «Пуск». Работы сохраняются в папку «Документы\Кальмира».$\r$\n$\r$\nНажмите кнопку «Готово», чтобы закрыть мастер."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "&Запустить Кальмиру"
!define MUI_FINISHPAGE_RUN_FUNCTION RunKalmira
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_HEADER_TEXT "Удаление Кальмиры"
!define MUI_PAGE_HEADER_SUBTEXT "Кальмира будет удалена из папки ниже. Ваши работы и настройки останутся."
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_HEADER_SUBTEXT "Подождите, идёт удаление файлов Кальмиры…"
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${KAL_VERSION_QUAD}"
VIFileVersion "${KAL_VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${KAL_VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${KAL_VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка Кальмиры"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "© ${PUBLISHER}, GNU GPL 3 или новее"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "OriginalFilename" "Kalmira-${KAL_VERSION}-setup.exe"

Var CommandLineDir

Function .onInit
  ; /D=FOLDER is set before .onInit; MultiUser would replace it.
  StrCpy $CommandLineDir $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $CommandLineDir != ""
    StrCpy $INSTDIR $CommandLineDir
  ${EndIf}
FunctionEnd

Function InstallModeShow
  !insertmacro MUI_HEADER_TEXT "Для кого установить" "Только для вас или для всех пользователей компьютера."
FunctionEnd

; Started as the user, not with the installer's rights: an elevated
; installer would otherwise hand them on.
Function RunKalmira
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\kalmira.exe"'
FunctionEnd

; A running program keeps its files: Windows refuses to open a running
; executable for writing, which tells that it runs. (Wine does not lock it,
; so there this check lets everything through.)
!macro KAL_REQUIRE_CLOSED
  ${If} ${FileExists} "$INSTDIR\kalmira.exe"
    ClearErrors
    FileOpen $0 "$INSTDIR\kalmira.exe" a
    ${DoWhile} ${Errors}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Кальмира сейчас запущена. Закройте её и нажмите «Повтор»." /SD IDCANCEL IDRETRY +3
      SetErrorLevel 2
      Quit
      ClearErrors
      FileOpen $0 "$INSTDIR\kalmira.exe" a
    ${Loop}
    FileClose $0
  ${EndIf}
!macroend

Section "-Кальмира" SecProgram
  !insertmacro KAL_REQUIRE_CLOSED
  ; A folder that is not ours (a user's folder chosen by mistake) is left
  ; alone; an earlier Kalmira there is uninstalled first, so that files the
  ; new version dropped go too.
  ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
  ${AndIf} ${FileExists} "$INSTDIR\kalmira.exe"
    ExecWait '"$INSTDIR\Uninstall.exe" /S _?=$INSTDIR'
    Delete "$INSTDIR\Uninstall.exe"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !include /CHARSET=UTF8 "${KAL_BUILD}/install-files.nsh"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortCut "${START_LINK}" "$INSTDIR\kalmira.exe" "" "$INSTDIR\kalmira.ico" 0 \
    SW_SHOWNORMAL "" "Лабораторная работа: полный факторный эксперимент"

  ; Works open in Kalmira; SHCTX is HKCU or HKLM after the install mode.
  WriteRegStr SHCTX "Software\Classes\${WORK_EXT}" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\${WORK_EXT}\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Работа Кальмиры"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\kalmira.ico,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '${OPEN_COMMAND}'

  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${KAL_VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\kalmira.ico"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" ${KAL_SIZE_KB}
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED
SectionEnd

Section "Ярлык на рабочем столе" SecDesktop
  CreateShortCut "${DESKTOP_LINK}" "$INSTDIR\kalmira.exe" "" "$INSTDIR\kalmira.ico" 0 \
    SW_SHOWNORMAL "" "Лабораторная работа: полный факторный эксперимент"
SectionEnd

; For teachers: a console where kalmira-tool is found by name, opened in
; the user's own folder (the install folder may be read-only).
Section /o "Командная строка Кальмиры" SecConsole
  CreateShortCut "${CONSOLE_LINK}" "$SYSDIR\cmd.exe" \
    '/k "cd /d "%USERPROFILE%" && set "PATH=$INSTDIR;%PATH%" && kalmira-tool.exe --help"' \
    "$SYSDIR\cmd.exe" 0 SW_SHOWNORMAL "" "kalmira-tool: проверка работ и отчёты"
SectionEnd

; ---- The uninstaller -------------------------------------------------------

Function un.onInit
  ; $INSTDIR is the uninstaller's own folder; MultiUser would replace it
  ; with the folder of whichever installation it finds first.
  StrCpy $R9 $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  StrCpy $INSTDIR $R9
  ${IfNot} ${FileExists} "$INSTDIR\kalmira.exe"
    MessageBox MB_OK|MB_ICONSTOP "В папке «$INSTDIR» нет Кальмиры: удалять нечего." /SD IDOK
    Quit
  ${EndIf}
  !insertmacro KAL_REQUIRE_CLOSED
  ; This copy is the all-users one when that one's record names its folder.
  ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    ${If} $MultiUser.Privileges != "Admin"
    ${AndIf} $MultiUser.Privileges != "Power"
      MessageBox MB_OK|MB_ICONSTOP "Кальмира установлена для всех пользователей: удалить её может только администратор." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    Call un.MultiUser.InstallMode.AllUsers
  ${Else}
    Call un.MultiUser.InstallMode.CurrentUser
  ${EndIf}
  StrCpy $INSTDIR $R9
FunctionEnd

Section "Uninstall"
  ; Only what the installer wrote; the user's works (Документы\Кальмира)
  ; and data (%LOCALAPPDATA%\kalmira) are theirs and stay.
  !include /CHARSET=UTF8 "${KAL_BUILD}/uninstall-files.nsh"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  Delete "${START_LINK}"
  Delete "${DESKTOP_LINK}"
  Delete "${CONSOLE_LINK}"

  ; The association goes only while it is still this installation's: another
  ; copy or program may have taken it since.
  ReadRegStr $0 SHCTX "Software\Classes\${PROGID}\shell\open\command" ""
  ${If} $0 == '${OPEN_COMMAND}'
    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
    DeleteRegValue SHCTX "Software\Classes\${WORK_EXT}\OpenWithProgids" "${PROGID}"
    ReadRegStr $0 SHCTX "Software\Classes\${WORK_EXT}" ""
    ${If} $0 == "${PROGID}"
      DeleteRegValue SHCTX "Software\Classes\${WORK_EXT}" ""
    ${EndIf}
    DeleteRegKey /ifempty /ifnovalues SHCTX "Software\Classes\${WORK_EXT}\OpenWithProgids"
    DeleteRegKey /ifempty /ifnovalues SHCTX "Software\Classes\${WORK_EXT}"
  ${EndIf}

  ReadRegStr $0 SHCTX "${UNINST_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    DeleteRegKey SHCTX "${UNINST_KEY}"
  ${EndIf}

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
