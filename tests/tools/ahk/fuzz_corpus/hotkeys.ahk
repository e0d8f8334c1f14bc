#Persistent
#SingleInstance force
^!q::ExitApp
F11::
Suspend
Send, {LWin down}{PrintScreen}{LWin up}
Return
