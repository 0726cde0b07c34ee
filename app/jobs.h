// The front ends of the menu's jobs.
#pragma once

void GetGroupFile();
void SendGroupFile();
void ScreenShot();
void configure();
