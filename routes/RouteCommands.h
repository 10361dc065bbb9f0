#pragma once
void AddRoute();
void DeleteRoute();
