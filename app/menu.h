// The main menu: the four jobs and the quit question.
#pragma once

// The jobs behind the first four entries, in menu order.
struct MenuJobs {
  void (*send)();
  void (*receive)();
  void (*screen_shot)();
  void (*configuration)();
};

// Runs the menu until the user confirms quitting.
void main_menu(const MenuJobs& jobs);
